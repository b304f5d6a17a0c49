/*
 * Runs an online duel as a state machine over _phase. It is driven from three sides: the
 * connector's answers, the per-frame update() with its timers, and the calls of the screens and
 * boards. Handlers check the phase first, so an answer that arrives after its step has ended
 * changes nothing. Phase changes go through setPhase(), which tells the view, except for the
 * silent step back to loading at a rematch. The finish reporter shares _localAction, so writing a
 * wish there is enough for it to be sent.
 */
#include "online/DuelController.h"

#include <algorithm>

#include "Config.h"
#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "protocol/Scripts.h"
#include "support/LevelParams.h"
#include "support/ScoreCounter.h"

namespace {

constexpr const char* kSearchKey = "DuelController_search";
constexpr const char* kLoadingKey = "DuelController_loading";
constexpr float kSearchPoll = 1.0f;
constexpr float kLoadingPoll = 0.5f;
constexpr float kVerdictRetry = 0.5f;

eng::Scheduler& scheduler() {
    return *eng::Director::getInstance()->getScheduler();
}

}  // namespace

DuelController::DuelController(int id, Callbacks callbacks) : _id(id), _callbacks(std::move(callbacks)) {
    auto& connector = OnlineConnector::shared();
    connector.onSearchOpponent.add(
        _id, [this](bool ok, float elapsed, SearchOpponentState state) { onSearch(ok, elapsed, state); });
    connector.onLoadingReport.add(_id, [this](bool ok, int percent) { onLoading(ok, percent); });
    connector.onGameResult.add(_id, [this](bool ok, bool win) { onGameResult(ok, win); });
    connector.onOpponentAction.add(_id,
                                   [this](bool ok, FinishAction action) { onOpponentAction(ok, action); });
    connector.onConnection.add(_id, [this](bool connected) {
        if (_callbacks.connection) _callbacks.connection(connected);
    });
    scheduler().scheduleUpdate(this, 0, false, [this](float dt) { update(dt); });
}

// The connector's lists and the scheduler hold lambdas that capture this, so they must be removed
// before the object goes away.
DuelController::~DuelController() {
    OnlineConnector::shared().unsubscribe(_id);
    stopReporting();
    scheduler().unscheduleAllForTarget(this);
}

float DuelController::botDeadline() {
    return Config::shared().get<float>("online_runbot_duration");
}

float DuelController::disconnectLimit() {
    return Config::shared().get<float>("online_disconnectGameDuration");
}

bool DuelController::canPayStake() {
    int kind = -1;
    int cost = 0;
    LevelParams::shared().getPayForLevel(0, LevelParams::Multiplayer, kind, cost);
    // A kind still below 0 means that no price was filled in, and the round then counts as
    // payable.
    return kind < 0 || ScoreCounter::shared().getMoney(kind) >= cost;
}

void DuelController::setPhase(Phase phase) {
    if (_phase == phase) return;
    // Stored before the callback runs, so a view that asks phase() from inside it gets the new
    // value. Setting the same phase again does not call the view.
    _phase = phase;
    if (_callbacks.phase) _callbacks.phase(phase);
}

bool DuelController::startSearch() {
    auto& connector = OnlineConnector::shared();
    // Checked before anything is changed, so a refused search leaves the previous state as it was.
    if (connector.getPlayerId() == -1 || !canPayStake()) return false;
    connector.freezeGameId(false);
    _round = 0;
    _paired = false;
    _botDue = false;
    _searchTime = 0;
    _opponentSearch = SearchOpponentState::brk;
    setPhase(Phase::searching);
    sendSearch(SearchOpponentState::wait, 0);
    return true;
}

void DuelController::cancelSearch() {
    if (_phase != Phase::searching) return;
    scheduler().unschedule(kSearchKey, this);
    sendSearch(SearchOpponentState::brk, 0);
    setPhase(Phase::left);
}

// Sends at once and drops a poll that is still scheduled, or schedules the poll for later under
// kSearchKey. The lambda copies the state, so later changes to _lastSent do not affect it.
void DuelController::sendSearch(SearchOpponentState state, float delay) {
    _lastSent = state;
    if (delay <= 0.01f) {
        scheduler().unschedule(kSearchKey, this);
        OnlineConnector::shared().searchOpponent(state);
        return;
    }
    scheduler().scheduleOnce([state](float) { OnlineConnector::shared().searchOpponent(state); }, this, delay,
                             kSearchKey);
}

void DuelController::onSearch(bool ok, float elapsed, SearchOpponentState opponent) {
    if (_phase != Phase::searching) return;
    _opponentSearch = opponent;
    if (_callbacks.searchPoll) _callbacks.searchPoll(ok);
    // Both ready and wait from the opponent mean that one has been found; a failed request does
    // not count as paired.
    const bool paired =
        ok && (opponent == SearchOpponentState::ready || opponent == SearchOpponentState::wait);
    // The bot deadline acts only here, on an answer without an opponent. A real opponent who turns
    // up in the last answer is therefore still preferred to the bot.
    if (_botDue && !paired) {
        sendSearch(SearchOpponentState::brk, 0);
        return startLoading(true);
    }
    if (ok && opponent == SearchOpponentState::ready) {
        sendSearch(SearchOpponentState::ready, 0);
        return startLoading(false);
    }
    if (ok && opponent == SearchOpponentState::wait) {
        // Holds off the bot deadline in update() while this side answers ready and waits for the
        // opponent to do the same.
        _paired = true;
        return sendSearch(SearchOpponentState::ready, kSearchPoll);
    }
    // Not paired, or the opponent broke off: search again; the bot deadline keeps counting.
    _paired = false;
    // The time the request took is taken off the pause to keep polls about a second apart: after
    // 0.3 s the next one waits 0.7 s, after 1.4 s it goes out at once.
    sendSearch(SearchOpponentState::wait, std::max(0.0f, kSearchPoll - elapsed));
}

void DuelController::startLoading(bool withBot) {
    scheduler().unschedule(kSearchKey, this);
    _withBot = withBot;
    // The game id is held fixed for a duel with a real opponent and released for a bot duel.
    OnlineConnector::shared().freezeGameId(!withBot);
    _percent = 0;
    _opponentPercent = -1;
    _loadingSend = 0;
    _silence = 0;
    setPhase(Phase::loading);
}

void DuelController::loadingProgress(int percent) {
    _percent = std::clamp(percent, 0, 100);
}

void DuelController::loaded() {
    if (_phase != Phase::loading) return;
    // A bot has no loading to wait for, so the round starts directly, without the waiting phase.
    if (_withBot) return startRound();
    setPhase(Phase::waiting);
    sendLoading();
}

void DuelController::sendLoading() {
    OnlineConnector::shared().loadingReport(_phase == Phase::waiting ? protocol::loadedPercent : _percent);
}

void DuelController::onLoading(bool ok, int percent) {
    if (_phase != Phase::loading && _phase != Phase::waiting) return;
    // The server answers: it watches the opponent's silence while loading and decides for him.
    if (ok) _silence = 0;
    // Stored in both phases, but acted on only while waiting: during loading this side is not
    // ready to start, whatever the opponent reports.
    _opponentPercent = percent;
    if (_phase != Phase::waiting) return;
    if (ok && percent == protocol::loadedPercent) return startRound();
    // The clamp keeps the loaded mark, which lies above 100, and negative values out of the view's
    // 0..100 range.
    if (_callbacks.opponentLoading) _callbacks.opponentLoading(std::clamp(percent, 0, 100));
    // While waiting, each answer schedules the next report, also after a failure. During loading
    // the timer in update() sends them instead.
    scheduler().scheduleOnce([this](float) { sendLoading(); }, this, kLoadingPoll, kLoadingKey);
}

// Clears what the previous round left behind, since a rematch comes through here with the same
// object.
void DuelController::startRound() {
    scheduler().unschedule(kLoadingKey, this);
    _silence = 0;
    _outcome = 0;
    *_localAction = FinishAction::wait;
    _opponentAction = FinishAction::wait;
    _result = {};
    // The stake is paid per round, in its own currency.
    LevelParams::shared().onLevelStarted(0, LevelParams::Multiplayer);
    setPhase(Phase::playing);
    if (_callbacks.duelStarted) _callbacks.duelStarted(_withBot, _round);
}

void DuelController::snapshotReceived() {
    _silence = 0;
}

void DuelController::update(float dt) {
    switch (_phase) {
        case Phase::searching:
            _searchTime += dt;
            if (_searchTime >= botDeadline() && !_paired && !_botDue) {
                // The break goes out after the answer to a wait, so that the server holds this
                // search when it ends (an ended search is what allows a bot duel's result).
                _botDue = true;
                // A scheduled poll means that no request is under way, so one is sent now.
                // Otherwise the answer already on its way will reach onSearch() with _botDue set.
                if (scheduler().isScheduled(kSearchKey, this)) sendSearch(SearchOpponentState::wait, 0);
            }
            break;
        case Phase::loading:
            if (_withBot) break;
            _loadingSend += dt;
            if (_loadingSend >= kLoadingPoll) {
                _loadingSend = 0;
                sendLoading();
            }
            // Loading shares the silence timer below with waiting and playing; only the periodic
            // progress report is its own.
            [[fallthrough]];
        case Phase::waiting:
        case Phase::playing:
            if (_withBot) break;
            // Loading: no answer of the server for that long. Playing: no snapshot of the opponent.
            _silence += dt;
            if (_silence > disconnectLimit()) opponentGone();
            break;
        case Phase::verdict:
            _verdictTime += dt;
            _verdictRetry += dt;
            // The time limit is tested before the retry, so the last frame decides instead of
            // asking once more. reportResult() resets _verdictRetry, while _verdictTime runs on
            // from finish().
            if (_verdictTime > disconnectLimit()) {
                decide(_outcome == 1, false);
            } else if (_verdictRetry >= kVerdictRetry) {
                reportResult();
            }
            break;
        default:
            break;
    }
}

void DuelController::opponentGone() {
    // Still reaching the server: the other player has gone. Otherwise this device lost it.
    finish(OnlineConnector::shared().isConnected() ? 1 : 2);
}

void DuelController::finish(int outcome) {
    // The first outcome wins: after it the phase is verdict, and a second call, for example from
    // the silence timer, is ignored. Any value other than 1 is stored as 2, lost.
    if (_phase != Phase::playing && _phase != Phase::loading && _phase != Phase::waiting) return;
    scheduler().unschedule(kLoadingKey, this);
    _outcome = outcome == 1 ? 1 : 2;
    _verdictTime = 0;
    setPhase(Phase::verdict);
    reportResult();
}

void DuelController::reportResult() {
    _verdictRetry = 0;
    OnlineConnector::shared().winReport(_outcome == 1, _withBot);
}

void DuelController::onGameResult(bool ok, bool win) {
    // The server's answer may differ from the local outcome, and it is the one that counts.
    // Repeated reports can bring several answers; the first good one moves the phase on and the
    // rest are ignored.
    if (_phase == Phase::verdict && ok) decide(win, true);
}

void DuelController::decide(bool win, bool confirmed) {
    // Filled in before setPhase(), so that a view reacting to the finished phase can already read
    // result().
    _result = {win, confirmed};
    setPhase(Phase::finished);
    LevelParams::shared().onLevelFinished(0, LevelParams::Result{win ? 1 : 0, win ? 1 : 0},
                                          LevelParams::Multiplayer);
    // Only a real opponent can agree to a rematch. Both wishes are cleared before the reporter
    // starts, so that a restart from the previous round cannot start a new one.
    if (!_withBot) {
        *_localAction = FinishAction::wait;
        _opponentAction = FinishAction::wait;
        OnlineConnector::shared().startReportingGameFinish(_localAction);
    }
    if (_callbacks.result) _callbacks.result(_result);
}

void DuelController::onOpponentAction(bool ok, FinishAction action) {
    if (_phase != Phase::finished || !ok) return;
    // The reporter brings the same action again and again; the view hears of it only when it
    // differs from the last one.
    const bool changed = action != _opponentAction;
    _opponentAction = action;
    if (changed && _callbacks.opponentAction) _callbacks.opponentAction(action);
    // After the opponent's break there is no rematch to wait for.
    if (action == FinishAction::brk) *_localAction = FinishAction::wait;
    tryRestart();
}

bool DuelController::pressRematch() {
    if (_phase != Phase::finished || _withBot || _opponentAction == FinishAction::brk) return false;
    // The stake is due again for each round, so it is checked before the wish is made visible to
    // the reporter.
    if (!canPayStake()) return false;
    *_localAction = FinishAction::restart;
    tryRestart();
    return true;
}

void DuelController::tryRestart() {
    // Called after either side's wish changes, so the order does not matter: whichever restart
    // comes second passes this test.
    if (*_localAction != FinishAction::restart || _opponentAction != FinishAction::restart) return;
    stopReporting();
    // The opponent's restart is already in: make sure the server sees this side's before the
    // reporter stops.
    OnlineConnector::shared().gameFinish(FinishAction::restart);
    ++_round;
    if (_callbacks.rematch) _callbacks.rematch(_round);
    // Set directly, without a phase callback, because loaded() accepts only the loading phase. It
    // then moves on to waiting and sends the loaded report, so the two sides meet again before the
    // round starts.
    _phase = Phase::loading;
    loaded();
}

void DuelController::leave() {
    if (_phase == Phase::searching) return cancelSearch();
    if (_phase == Phase::idle || _phase == Phase::left) return;
    scheduler().unschedule(kLoadingKey, this);
    // The reporter is stopped first, and the break then goes out as a single direct request that
    // does not depend on it.
    stopReporting();
    *_localAction = FinishAction::brk;
    if (!_withBot) OnlineConnector::shared().gameFinish(FinishAction::brk);
    OnlineConnector::shared().freezeGameId(false);
    setPhase(Phase::left);
}

// Reached from the destructor, from leave() and at a rematch, also when no reporter was started,
// hence the check.
void DuelController::stopReporting() {
    auto& connector = OnlineConnector::shared();
    if (connector.finishReporter().isRunning()) connector.stopReportingGameFinish();
}
