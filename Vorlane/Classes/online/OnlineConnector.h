#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "online/PostString.h"
#include "online/RapidJsonNode.h"
#include "sx/Observer.h"
#include "sx/Singlton.h"

// Matchmaking state of a player, as the search script words it.
enum class SearchOpponentState : int { wait = 0, ready = 1, brk = 2 };
// What a player wants once a duel is over.
enum class FinishAction : int { restart = 0, brk = 1, wait = 2 };

std::string_view toWire(SearchOpponentState state);
std::string_view toWire(FinishAction action);
// "wait" 0, "ready" 1, any other word 2.
SearchOpponentState searchStateFromWire(std::string_view word);
// "wait" 2, "restart" 0, any other word 1.
FinishAction finishActionFromWire(std::string_view word);

// The game's one client of the online game server. Every request is a form-encoded POST to
// "multiplayerServerURL" + the script's path; every answer is read into a few values and published
// on one of the observer lists below, never returned to the caller. Main thread only.
//
// Each request ends within requestTimeout() (below the time after which a silent player counts as
// gone), and its elapsed time is measured from its own send. Two reporters keep a value flowing to
// the server while a caller wants it: the board state during a duel, the finish action after it.
// They are paced, one request every "online_frequencyGameUpdate" seconds at most, and back off
// (doubling, up to four times that) while requests fail.
class OnlineConnector : public sx::Singlton<OnlineConnector> {
public:
    struct PlayerInfo {
        std::string name;
        int score = 0;
        int id = -1;  // -1: the server has not given one
    };

    // A request loop over a value the caller shares with it: while started, a new request carries
    // the value's current content after each answer, paced as above. The reporter keeps the value
    // alive itself, so a caller that goes away leaves nothing dangling.
    template <class T>
    class Reporter {
    public:
        using Request = std::function<void(const T&)>;
        using Answer = std::function<void(const std::string&)>;

        Reporter(Request request, Answer answer) : _request(std::move(request)), _answer(std::move(answer)) {}
        ~Reporter();
        Reporter(const Reporter&) = delete;
        Reporter& operator=(const Reporter&) = delete;

        // A reporter with a request in flight only takes the new value: the next request carries it.
        void start(std::shared_ptr<T> data);
        // A request in flight is still answered; the loop then ends.
        void stop();
        bool isRunning() const { return _data != nullptr; }
        bool inFlight() const { return _inFlight; }
        // The transport's answer (text, whether the transfer succeeded).
        void answered(const std::string& text, bool succeeded);
        // Back to stopped and idle, forgetting a request in flight (its answer is ignored).
        void reset();

    private:
        void request();
        void schedule(float delay);

        std::shared_ptr<T> _data;
        Request _request;
        Answer _answer;
        bool _inFlight = false;
        bool _waiting = false;
        double _sentAt = 0;
        int _failures = 0;
    };

    template <class... Args>
    using Observer = sx::ObServer<OnlineConnector, std::function<void(Args...)>>;

    Observer<bool> onConnection;
    Observer<bool, int> onLogin;
    Observer<bool, float, SearchOpponentState> onSearchOpponent;
    Observer<bool, const RapidJsonNode&> onGameState;
    Observer<bool, const RapidJsonNode&> onStatistic;
    Observer<bool, const PlayerInfo&> onStatisticPlayer;
    Observer<bool, const PlayerInfo&> onStatisticOpponent;
    Observer<bool, int> onLoadingReport;
    Observer<bool, FinishAction> onOpponentAction;
    Observer<bool, bool> onGameResult;
    Observer<const std::string&> onFile;

    // The player data key of the random client id made on the first login of this installation.
    static constexpr const char* kClientIdKey = "online_client_id";

    // Takes the client id (and nickname) from the platform's game services, else the client id
    // kept in the player data, made and saved on first use. False when there is none.
    bool checkUserInfo();
    bool isConnected() const { return _connectionState != 2; }
    int connectionState() const { return _connectionState; }

    void login();
    // Nothing is sent (false) while the player has no id.
    bool searchOpponent(SearchOpponentState state);
    void statistic(int count, int skip, int playerId);
    void statisticLocal() { statistic(0, 0, _player.id); }
    void statisticOpponent() { statistic(0, 0, _opponent.id); }
    void loadingReport(int percent);
    void winReport(bool win, bool bot);
    void gameFinish(FinishAction action);
    void requestFile(const std::string& dir, const std::string& name);

    void startReportingGameState(std::shared_ptr<std::string> data) { _stateReporter.start(std::move(data)); }
    void stopReportingGameState() { _stateReporter.stop(); }
    void startReportingGameFinish(std::shared_ptr<FinishAction> action) {
        _finishReporter.start(std::move(action));
    }
    void stopReportingGameFinish() { _finishReporter.stop(); }
    const Reporter<std::string>& stateReporter() const { return _stateReporter; }
    const Reporter<FinishAction>& finishReporter() const { return _finishReporter; }

    // The duel's id comes only from an ok search answer that names an opponent; once the duel has
    // started it is frozen, so a late or failed search answer cannot change it.
    int getGameId() const { return _gameId; }
    void freezeGameId(bool frozen) { _gameIdFrozen = frozen; }
    bool isGameIdFrozen() const { return _gameIdFrozen; }

    const std::string& getPlayerNickname() const { return _player.name; }
    int getPlayerScore() const { return _player.score; }
    int getPlayerId() const { return _player.id; }
    int getOpponentId() const { return _opponent.id; }
    const std::string& getOpponentNickname() const { return _opponent.name; }
    int getOpponentScore() const { return _opponent.score; }
    int getGameBet() const { return _bet; }
    void setGameBet(int bet) { _bet = bet; }
    void setPlayerName(const std::string& name) { _player.name = name; }
    void setOpponentName(const std::string& name) { _opponent.name = name; }
    void setOpponentScore(int score) { _opponent.score = score; }
    const std::string& getClientId() const { return _clientId; }
    void setClientId(const std::string& id) { _clientId = id; }

    // Seconds a request may take: half the disconnect limit, within 1..8.
    float requestTimeout() const;
    // Seconds between two requests of a reporter ("online_frequencyGameUpdate").
    float reportInterval() const;

    // Every id removed from every list (a screen or board that goes away).
    void unsubscribe(int id);
    // Back to the state at start (tests, a new account): answers still in flight are ignored.
    void reset();

private:
    friend class sx::Singlton<OnlineConnector>;
    OnlineConnector();

    using AnswerFunction = std::function<void(const std::string& text, float elapsed, bool succeeded)>;
    void request(std::string_view path, const PostString& body, AnswerFunction answer);
    void checkConnection(bool succeeded);
    PostString withGame() const;

    void responseLogin(const std::string& text);
    void responseSearchOpponent(const std::string& text, float elapsed);
    void responseGameState(const std::string& text);
    void responseStatistic(const std::string& text, int playerId);
    void responseLoadingReport(const std::string& text);
    void responseGameFinish(const std::string& text);

    std::string _clientId;
    int _connectionState = 0;  // 0 undecided, 1 connected, 2 disconnected
    int _gameId = 0;
    bool _gameIdFrozen = false;
    PlayerInfo _opponent;
    PlayerInfo _player;
    int _bet = 50;
    Reporter<FinishAction> _finishReporter;
    Reporter<std::string> _stateReporter;
    // Answers of requests sent before the last reset() carry an older generation and are ignored.
    std::uint64_t _generation = 0;
};
