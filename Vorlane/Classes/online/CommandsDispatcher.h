#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "online/GameBoardState.h"
#include "online/GameBoardType.h"
#include "sx/Singlton.h"

class RapidJsonNode;

// Between the boards of a duel and the connector: holds the text of the newest local snapshot,
// which the connector's state reporter sends, and the queue of the opponent's snapshots that came
// back in the answers.
//
// What reaches the queue has been checked: a snapshot of another round (sessionid), one whose id
// is not above the last one taken in (a replay or a late answer), and one that does not read are
// dropped. Its "state" is turned into the receiver's view (the sender's "I won" is a loss here),
// and the server's verdict ("outcome"), when given, replaces it. One-off events (bonus items and
// abilities used) are numbered per round and resent in every snapshot until the other side's
// snapshot confirms them ("ack"); the receiver applies each number once.
class CommandsDispatcher : public sx::Singlton<CommandsDispatcher> {
public:
    static constexpr int kSubscriberId = 1;

    // Begins the exchange of one round for one board of the duel (both boards call it, one right
    // after the other): empties the text and the queue, restarts the snapshot counter and the event
    // numbers, and starts the connector's state reporter, whose first request carries an empty text.
    void startSession(GameBoardType type, int sessionId);
    void breakSession();
    bool isRunning() const { return _running; }

    // Numbers the snapshot's new one-off events (seq 0), adds those not yet confirmed, and makes
    // its text the one that goes out.
    void sendState(GameBoardState state);
    // The oldest queued snapshot, without the one-off events already applied; false when none.
    bool recvState(GameBoardState& out);
    // The connector's state answer.
    void onRecieve(bool ok, const RapidJsonNode& answer);

    const std::string& out() const { return *_out; }
    size_t queued() const { return _in.size(); }
    int sessionId() const { return _session; }
    // The server's verdict for this player in this round: 0 none yet, 1 won, 2 lost.
    int verdict() const { return _verdict; }

private:
    friend class sx::Singlton<CommandsDispatcher>;
    CommandsDispatcher() = default;
    void reset(int sessionId);

    std::shared_ptr<std::string> _out = std::make_shared<std::string>();
    std::deque<GameBoardState> _in;
    int _session = -1;
    bool _running = false;
    bool _anyTaken = false;  // a snapshot of the round was queued; _lastId is its id
    unsigned _lastId = 0;
    int _verdict = 0;
    unsigned _nextSeq = 0;     // the last number given to a local one-off event
    unsigned _appliedSeq = 0;  // the highest number of the opponent's events applied here
    std::vector<GameBoardState::UnitItem> _pendingBonus;
    std::vector<GameBoardState::UnitItem> _pendingSkills;
};
