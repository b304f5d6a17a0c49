/*
 * Carries snapshots between the local board and the connector for one round at a time. sendState()
 * rewrites the shared text that the connector's reporter holds, while onRecieve() filters each
 * answer into a queue that recvState() empties one by one. Both directions meet in the event
 * numbers: the pending lists shrink by the opponent's ack, and _appliedSeq goes out as ours.
 * startSession() must come first, since it clears all of this state.
 */
#include "online/CommandsDispatcher.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "online/OnlineConnector.h"
#include "online/RapidJsonNode.h"
#include "protocol/Answers.h"
#include "protocol/Scripts.h"
#include "protocol/Snapshot.h"

namespace {

// Numbering starts at 1 because 0 marks an event without a number. Both event lists draw from the
// same nextSeq, so one ack can cover them both.
void numberNew(std::vector<GameBoardState::UnitItem>& fresh, std::vector<GameBoardState::UnitItem>& pending,
               unsigned& nextSeq) {
    for (auto& item : fresh) {
        if (item.seq != 0) continue;
        item.seq = ++nextSeq;
        pending.push_back(item);
    }
}

void dropConfirmed(std::vector<GameBoardState::UnitItem>& pending, unsigned ack) {
    std::erase_if(pending, [ack](const GameBoardState::UnitItem& item) { return item.seq <= ack; });
}

// Returns the highest number seen so far: with applied = 4 and items 3, 5, 6, it keeps 5 and 6 and
// returns 6.
unsigned dropApplied(std::vector<GameBoardState::UnitItem>& items, unsigned applied) {
    std::erase_if(items, [applied](const GameBoardState::UnitItem& item) { return item.seq <= applied; });
    for (const auto& item : items) applied = std::max(applied, item.seq);
    return applied;
}

}  // namespace

void CommandsDispatcher::reset(int sessionId) {
    *_out = "";
    _in.clear();
    _session = sessionId;
    _anyTaken = false;
    _lastId = 0;
    _verdict = 0;
    _nextSeq = 0;
    _appliedSeq = 0;
    _pendingBonus.clear();
    _pendingSkills.clear();
    GameBoardState::resetCounter();
}

void CommandsDispatcher::startSession(GameBoardType type, int sessionId) {
    (void)type;
    reset(sessionId);
    _running = true;
    auto& connector = OnlineConnector::shared();
    connector.onGameState.add(kSubscriberId,
                              [this](bool ok, const RapidJsonNode& answer) { onRecieve(ok, answer); });
    connector.startReportingGameState(_out);
}

void CommandsDispatcher::breakSession() {
    _running = false;
    auto& connector = OnlineConnector::shared();
    connector.stopReportingGameState();
    connector.onGameState.remove(kSubscriberId);
}

void CommandsDispatcher::sendState(GameBoardState state) {
    numberNew(state.bonusitems, _pendingBonus, _nextSeq);
    numberNew(state.activeskills, _pendingSkills, _nextSeq);
    // The whole pending list replaces the new events, so an event lost with one request goes out
    // again with the next.
    state.bonusitems = _pendingBonus;
    state.activeskills = _pendingSkills;
    state.ack = _appliedSeq;
    state.write(*_out);
}

bool CommandsDispatcher::recvState(GameBoardState& out) {
    if (_in.empty()) return false;
    out = std::move(_in.front());
    _in.pop_front();
    // Both calls get the old _appliedSeq. If the first result were passed to the second, a bonus
    // numbered 6 would make a skill numbered 5 look applied, and it would be lost.
    _appliedSeq =
        std::max(dropApplied(out.bonusitems, _appliedSeq), dropApplied(out.activeskills, _appliedSeq));
    return true;
}

void CommandsDispatcher::onRecieve(bool ok, const RapidJsonNode& answer) {
    (void)ok;
    const std::string data = answer.get<std::string>(protocol::member::gameData);
    const std::string outcome = answer.get<std::string>(protocol::member::outcome);
    if (data.empty() && outcome.empty()) return;

    GameBoardState state;
    const bool read = !data.empty() && state.parse(std::string_view(data));
    if (read) {
        if (state.sessionid != _session) {
            eng::log("CommandsDispatcher: snapshot of round [%d] dropped in round %d", state.sessionid,
                     _session);
            if (outcome.empty()) return;
            state = GameBoardState();
        } else if (_anyTaken && state.id <= _lastId) {
            // A replay or a late answer: applying it would roll the mirror back.
            if (outcome.empty()) return;
            state = GameBoardState();
        } else {
            dropConfirmed(_pendingBonus, state.ack);
            dropConfirmed(_pendingSkills, state.ack);
            // Ids start at 0 after a counter reset, so _lastId = 0 alone could not tell "none
            // taken yet" from "snapshot 0 taken".
            _anyTaken = true;
            _lastId = state.id;
            // The sender writes its own result; seen from here it is the opposite one.
            if (state.state == protocol::snapshot::stateWon) {
                state.state = protocol::snapshot::stateLost;
            } else if (state.state == protocol::snapshot::stateLost) {
                state.state = protocol::snapshot::stateWon;
            }
        }
    } else if (outcome.empty()) {
        return;
    }
    // A verdict has to reach the board even without a usable snapshot, so it travels in a blank
    // state that carries the current round and the last id.
    if (!read || state.sessionid != _session) {
        state = GameBoardState();
        state.sessionid = _session;
        state.id = _lastId;
    }
    if (!outcome.empty()) {
        // Any non-empty outcome other than a win counts as lost.
        _verdict =
            outcome == protocol::verdict::win ? protocol::snapshot::stateWon : protocol::snapshot::stateLost;
        state.state = _verdict;
    }
    _in.push_back(std::move(state));
}
