#pragma once

#include <functional>
#include <memory>
#include <string>

#include "online/OnlineConnector.h"

// The protocol steps of an online duel, from the search for an opponent to leaving after the last
// rematch, without any screen: the lobby, search, waiting and statistic screens are views over it
// (they call the operations below and show what the callbacks say), and the duel's boards tell it
// their outcome and each snapshot they receive.
//
// Search: polls about once a second; an opponent that breaks off before the duel starts sends the
// search back to waiting, and the bot deadline, counted from the first poll, still holds. Loading:
// the player's progress goes out every half second, then 101 ("loaded") until the opponent is
// loaded too; the server decides for an opponent who goes silent meanwhile, so only the server's
// own silence for the disconnect limit ends the loading here (a loss). Playing: no snapshot of the
// opponent for the disconnect limit ends the duel, won while the server is still reached. Verdict: the
// local outcome is reported and asked again until the server decides, up to the disconnect limit;
// after that the board's own outcome stands, marked unconfirmed. Rematch: each side's wish travels
// through the finish reporter; a round is counted once, when both restarts are seen.
class DuelController {
public:
    enum class Phase {
        idle,
        searching,
        loading,  // the level loads; progress is reported
        waiting,  // loaded, waiting for the opponent to load
        playing,
        verdict,   // the local board finished; waiting for the server's decision
        finished,  // the result is known; rematch or leave
        left,
    };
    struct Result {
        bool win = false;
        bool confirmed = false;  // the server decided it; false when its deadline passed
    };
    // Everything a view needs to follow; any of them may be left empty.
    struct Callbacks {
        std::function<void(Phase)> phase;
        std::function<void(bool ok)> searchPoll;           // "opponent_ok" / "opponent_failed"
        std::function<void(int percent)> opponentLoading;  // 0..100
        std::function<void(bool withBot, int round)> duelStarted;
        std::function<void(const Result&)> result;
        std::function<void(FinishAction)> opponentAction;  // changes only
        std::function<void(int round)> rematch;
        std::function<void(bool connected)> connection;
    };

    // id: the subscriber id on the connector's lists, unique among live subscribers.
    explicit DuelController(int id, Callbacks callbacks = {});
    ~DuelController();
    DuelController(const DuelController&) = delete;
    DuelController& operator=(const DuelController&) = delete;

    // Whether the player can pay the stake, in the stake's own currency.
    static bool canPayStake();

    // Lobby → search; false (nothing sent) without a login or when the stake cannot be paid.
    bool startSearch();
    // Leaving the search screen before a duel started: break.
    void cancelSearch();
    // The loading scene's progress (0..100), and its end.
    void loadingProgress(int percent);
    void loaded();
    // The opponent board received a snapshot (silence ends).
    void snapshotReceived();
    // The local board's game is over: 1 won, 2 lost.
    void finish(int outcome);
    // The rematch button; false when the stake cannot be paid (nothing changes then).
    bool pressRematch();
    // Leaving the duel (from the statistic window or during it).
    void leave();

    Phase phase() const { return _phase; }
    bool withBot() const { return _withBot; }
    int round() const { return _round; }
    int gameId() const { return OnlineConnector::shared().getGameId(); }
    FinishAction localAction() const { return *_localAction; }
    FinishAction opponentAction() const { return _opponentAction; }
    const Result& result() const { return _result; }
    float silence() const { return _silence; }
    int opponentPercent() const { return _opponentPercent; }

    // Seconds of the search before a bot duel ("online_runbot_duration").
    static float botDeadline();
    // Seconds of silence after which the opponent counts as gone ("online_disconnectGameDuration").
    static float disconnectLimit();

private:
    void setPhase(Phase phase);
    void sendSearch(SearchOpponentState state, float delay);
    void onSearch(bool ok, float elapsed, SearchOpponentState opponent);
    void startLoading(bool withBot);
    void sendLoading();
    void onLoading(bool ok, int percent);
    void startRound();
    void update(float dt);
    void opponentGone();
    void reportResult();
    void onGameResult(bool ok, bool win);
    void decide(bool win, bool confirmed);
    void onOpponentAction(bool ok, FinishAction action);
    void tryRestart();
    void stopReporting();

    int _id;
    Callbacks _callbacks;
    Phase _phase = Phase::idle;
    bool _withBot = false;
    int _round = 0;
    // Search.
    SearchOpponentState _lastSent = SearchOpponentState::wait;
    SearchOpponentState _opponentSearch = SearchOpponentState::brk;
    bool _paired = false;
    bool _botDue = false;  // the deadline passed: a bot duel at the next unpaired answer
    float _searchTime = 0;
    // Loading.
    int _percent = 0;
    int _opponentPercent = -1;
    float _loadingSend = 0;
    // Playing and verdict.
    float _silence = 0;
    int _outcome = 0;
    float _verdictTime = 0;
    float _verdictRetry = 0;
    Result _result;
    // Rematch.
    std::shared_ptr<FinishAction> _localAction = std::make_shared<FinishAction>(FinishAction::wait);
    FinishAction _opponentAction = FinishAction::wait;
};
