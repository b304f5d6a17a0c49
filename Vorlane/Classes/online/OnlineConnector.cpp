/*
 * Posts requests to the game server and turns the answers into stored player and game values and
 * observer events. A call such as login() hands its body to request(), whose HTTP callback drops
 * answers from before the last reset(), updates the connection state and passes the text to a
 * response method. The two reporters use the same path in a loop: answered() publishes the answer,
 * then times the next send. Order matters: checkUserInfo() fills the client id that login() sends,
 * login brings the id a search needs, and the search brings the game id for the duel's posts.
 */
#include "online/OnlineConnector.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <random>

#include "Config.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/net/HttpClient.h"
#include "online/LogLayer.h"
#include "online/Nickname.h"
#include "protocol/Answers.h"
#include "protocol/Scripts.h"
#include "support/UserData.h"

namespace {

constexpr const char* kReporterKey = "OnlineConnector_reporter";
constexpr int kMaxBackoffFactor = 4;

double now() {
    return eng::Director::getInstance()->getClock().processorSeconds();
}

// A member that travels as a decimal text: the whole text must be an int.
bool decimal(const RapidJsonNode& node, std::string_view key, int& out) {
    std::string text;
    if (!node.node(key).as(text) || text.empty()) return false;
    int value = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "12x" yields 12 without an error
    // and only the stop check refuses it. On refusal out keeps its value, which callers use to
    // retain a default or an earlier score.
    if (error != std::errc() || stop != text.data() + text.size()) return false;
    out = value;
    return true;
}

bool isOk(const RapidJsonNode& answer) {
    return answer.get<std::string>(protocol::member::result) == protocol::result::ok;
}

std::string randomClientId() {
    std::random_device device;
    std::string id;
    static constexpr char kHex[] = "0123456789abcdef";
    // Each digit takes the low four bits of one draw, so the 32 digits hold 128 random bits.
    for (int i = 0; i < 32; ++i) id += kHex[device() % 16];
    return id;
}

}  // namespace

std::string_view toWire(SearchOpponentState state) {
    switch (state) {
        case SearchOpponentState::wait:
            return protocol::search::wait;
        case SearchOpponentState::ready:
            return protocol::search::ready;
        case SearchOpponentState::brk:
            break;
    }
    // brk shares this return with any value outside the enumerators, so a word is sent in every
    // case.
    return protocol::search::brk;
}

std::string_view toWire(FinishAction action) {
    switch (action) {
        case FinishAction::restart:
            return protocol::finish::restart;
        case FinishAction::wait:
            return protocol::finish::wait;
        case FinishAction::brk:
            break;
    }
    return protocol::finish::brk;
}

SearchOpponentState searchStateFromWire(std::string_view word) {
    if (word == protocol::search::wait) return SearchOpponentState::wait;
    if (word == protocol::search::ready) return SearchOpponentState::ready;
    return SearchOpponentState::brk;
}

FinishAction finishActionFromWire(std::string_view word) {
    if (word == protocol::finish::wait) return FinishAction::wait;
    if (word == protocol::finish::restart) return FinishAction::restart;
    return FinishAction::brk;
}

// The scheduled callback captures this, so it must not outlive the reporter.
template <class T>
OnlineConnector::Reporter<T>::~Reporter() {
    eng::Director::getInstance()->getScheduler()->unschedule(kReporterKey, this);
}

template <class T>
void OnlineConnector::Reporter<T>::start(std::shared_ptr<T> data) {
    _data = std::move(data);
    request();
}

// _inFlight stays set, so a start() before the pending answer arrives sends no second request;
// that answer then continues the loop with the new value. _failures is kept too, so stopping and
// starting again does not shorten the back-off.
template <class T>
void OnlineConnector::Reporter<T>::stop() {
    _data = nullptr;
    if (_waiting) {
        _waiting = false;
        eng::Director::getInstance()->getScheduler()->unschedule(kReporterKey, this);
    }
}

// Clearing _inFlight makes answered() ignore a late answer only until a new request sets it again.
// OnlineConnector::reset() therefore also raises _generation, which stops old answers before they
// reach a reporter.
template <class T>
void OnlineConnector::Reporter<T>::reset() {
    stop();
    _inFlight = false;
    _failures = 0;
}

template <class T>
void OnlineConnector::Reporter<T>::request() {
    // At most one request or one timer is pending: start() during either one only swaps the value.
    if (!_data || _inFlight || _waiting) return;
    // Set before the send, because answered() discards anything that arrives while this is false.
    _inFlight = true;
    _sentAt = now();
    _request(*_data);
}

template <class T>
void OnlineConnector::Reporter<T>::answered(const std::string& text, bool succeeded) {
    if (!_inFlight) return;
    _inFlight = false;
    // Only the transfer counts here: an answer in which the server refuses the request still
    // resets the back-off.
    _failures = succeeded ? 0 : _failures + 1;
    _answer(text);
    // Tested after _answer, since a stop() called from there leaves no value to send.
    if (!_data) return;
    // The next request goes out one interval after this one was sent, longer while failing.
    const float interval = OnlineConnector::shared().reportInterval();
    // The factor is 1, 2, 4, 4 for 0, 1, 2, 3 failures; the inner min keeps the shift small
    // however long the failures last. With an interval of 0.5 s, one failure and 0.3 s since the
    // send, the delay is 0.5 * 2 - 0.3 = 0.7 s. A request that took longer than its interval gives
    // a negative delay, and the next one goes out at once.
    const float factor = static_cast<float>(std::min(kMaxBackoffFactor, 1 << std::min(_failures, 4)));
    schedule(interval * factor - static_cast<float>(now() - _sentAt));
}

template <class T>
void OnlineConnector::Reporter<T>::schedule(float delay) {
    if (delay <= 0) return request();
    _waiting = true;
    eng::Director::getInstance()->getScheduler()->scheduleOnce(
        [this](float) {
            // Must be cleared first, or request() would return early and the loop would end.
            _waiting = false;
            request();
        },
        this, delay, kReporterKey);
}

// The member definitions live in this .cpp, so a Reporter over another type needs its own
// instantiation here to link.
template class OnlineConnector::Reporter<std::string>;
template class OnlineConnector::Reporter<FinishAction>;

// Each reporter gets a send function and an answer function. The body is built anew for each send,
// so it carries the ids and the value of that moment. The request callback must lead back to
// answered() of the same reporter, as nothing else but a reset clears its _inFlight.
OnlineConnector::OnlineConnector()
    : _finishReporter(
          [this](const FinishAction& action) {
              request(
                  protocol::path::gameFinish, withGame().set(protocol::field::action, toWire(action)),
                  [this](const std::string& text, float, bool ok) { _finishReporter.answered(text, ok); });
          },
          [this](const std::string& text) { responseGameFinish(text); }),
      _stateReporter(
          [this](const std::string& data) {
              request(protocol::path::synchronize, withGame().set(protocol::field::gameData, data),
                      [this](const std::string& text, float, bool ok) { _stateReporter.answered(text, ok); });
          },
          [this](const std::string& text) { responseGameState(text); }) {}

float OnlineConnector::requestTimeout() const {
    const float limit = Config::shared().get<float>("online_disconnectGameDuration");
    return std::clamp(limit / 2, 1.0f, 8.0f);
}

float OnlineConnector::reportInterval() const {
    const float interval = Config::shared().get<float>("online_frequencyGameUpdate");
    // clamp would pass a NaN through, so a setting that is not finite falls back to 0.5 s. The
    // lower bound keeps a zero or negative setting from sending without a pause: 0.05 s means at
    // most 20 requests a second.
    return std::isfinite(interval) ? std::clamp(interval, 0.05f, 5.0f) : 0.5f;
}

void OnlineConnector::request(std::string_view path, const PostString& body, AnswerFunction answer) {
    auto* http = eng::Director::getInstance()->getHttpClient();
    auto rq = eng::HttpRequest::create();
    rq->data.method = eng::HttpRequestData::Method::Post;
    rq->data.url = Config::shared().get("multiplayerServerURL") + std::string(path);
    rq->data.body = body.str();
    rq->data.timeoutSeconds = requestTimeout();
    eng::log("s: %s", rq->data.body.c_str());
    LogLayer::shared().log("s:" + rq->data.body, eng::Color3B::black());
    const double sentAt = now();
    const std::uint64_t generation = _generation;
    rq->callback = [this, sentAt, generation, answer = std::move(answer)](eng::HttpRequest*,
                                                                          const eng::HttpResponse& response) {
        // Comes before everything else, so an answer from before a reset changes neither the
        // connection state nor any stored value.
        if (generation != _generation) return;
        checkConnection(response.succeeded);
        // A failed transfer reaches the response methods as an empty text, whatever body came with
        // it.
        const std::string text = response.succeeded ? response.body : std::string();
        eng::log("r: %s", text.c_str());
        LogLayer::shared().log("r:" + text, eng::Color3B::black());
        if (answer) answer(text, static_cast<float>(now() - sentAt), response.succeeded);
    };
    http->send(rq.get());
}

// Publishes only changes between connected and disconnected. The first result after a start or
// reset moves the state from 0 to 1 or 2 without an event, even when it is a failure.
void OnlineConnector::checkConnection(bool succeeded) {
    if ((_connectionState == 1 && !succeeded) || (_connectionState == 2 && succeeded)) {
        onConnection.pushevent(succeeded);
    }
    _connectionState = succeeded ? 1 : 2;
}

PostString OnlineConnector::withGame() const {
    PostString body;
    body.set(protocol::field::id, _player.id).set(protocol::field::gameId, _gameId);
    return body;
}

// An id already in memory wins, including one given by setClientId(); next comes the saved one,
// and only then a new one. The new id is saved at once so that later runs log in with the same
// one.
bool OnlineConnector::checkUserInfo() {
    if (!_clientId.empty()) return true;
    auto& data = UserData::shared();
    _clientId = data.get_string(kClientIdKey);
    if (_clientId.empty()) {
        _clientId = randomClientId();
        data.write_string(kClientIdKey, _clientId);
        data.save();
    }
    return !_clientId.empty();
}

void OnlineConnector::login() {
    PostString body;
    body.set(protocol::field::clientId, _clientId).set(protocol::field::nickname, _player.name);
    request(protocol::path::login, body,
            [this](const std::string& text, float, bool) { responseLogin(text); });
}

void OnlineConnector::responseLogin(const std::string& text) {
    const RapidJsonNode answer(text);
    int id = 0;
    const bool ok = !answer.isNull() && isOk(answer) && answer.node(protocol::member::id).as(id) && id > 0;
    // A refused login leaves the id as it was: no id, no search.
    if (ok) _player.id = id;
    // Published on failure too; the id is then the previous one, or -1 if there was none.
    onLogin.pushevent(ok, _player.id);
}

bool OnlineConnector::searchOpponent(SearchOpponentState state) {
    if (_player.id == -1) {
        eng::log("OnlineConnector: no search without a login [%d]", _player.id);
        return false;
    }
    PostString body;
    body.set(protocol::field::id, _player.id)
        .set(protocol::field::bet, _bet)
        .set(protocol::field::state, toWire(state));
    request(protocol::path::findOpponent, body,
            [this](const std::string& text, float elapsed, bool) { responseSearchOpponent(text, elapsed); });
    return true;
}

// The event goes out for every answer, but the game id and opponent are stored only from an ok
// answer with an opponent object and a positive game id. While the id is frozen both stay
// untouched.
void OnlineConnector::responseSearchOpponent(const std::string& text, float elapsed) {
    const RapidJsonNode answer(text);
    const bool ok = isOk(answer);
    const RapidJsonNode opponent = answer.node(protocol::member::opponent);
    int gameId = 0;
    if (ok && opponent.isObject() && answer.node(protocol::member::gameId).as(gameId) && gameId > 0) {
        if (!_gameIdFrozen) _gameId = gameId;
        // Filled from a fresh value, so an unreadable score becomes 0 instead of keeping the
        // previous opponent's.
        PlayerInfo info;
        if (decimal(opponent, protocol::member::id, info.id) && !_gameIdFrozen) {
            decimal(opponent, protocol::member::score, info.score);
            info.name = shownNickname(opponent.get<std::string>(protocol::member::nickname), info.id);
            _opponent = info;
        }
    }
    const std::string word = answer.get<std::string>(protocol::member::opponentState);
    // An answer without a state word is reported as not ok, with the state brk.
    onSearchOpponent.pushevent(ok && !word.empty(), elapsed, searchStateFromWire(word));
}

void OnlineConnector::responseGameState(const std::string& text) {
    const RapidJsonNode answer(text);
    // The node is local to this call, so an observer must copy what it wants to keep.
    onGameState.pushevent(isOk(answer), answer);
}

void OnlineConnector::statistic(int count, int skip, int playerId) {
    PostString body;
    body.set(protocol::field::scoresCount, count).set(protocol::field::scoresSkip, skip);
    // -1 asks for the score table rather than one player. The callback carries playerId along
    // because responseStatistic() picks the answer's layout by it.
    if (playerId != -1) body.set(protocol::field::id, playerId);
    request(protocol::path::statistic, body,
            [this, playerId](const std::string& text, float, bool) { responseStatistic(text, playerId); });
}

// A table answer only refreshes the player's own score from the matching row. An answer for the
// player's id updates that score, and one for another id overwrites the stored opponent.
// onStatistic follows in every case, failures included, after the more specific event.
void OnlineConnector::responseStatistic(const std::string& text, int playerId) {
    const RapidJsonNode answer(text);
    const bool ok = isOk(answer);
    if (ok && playerId == -1) {
        const RapidJsonNode scores = answer.node(protocol::member::scores);
        for (size_t i = 0; i < scores.size(); ++i) {
            int id = 0;
            if (decimal(scores.node(i), protocol::member::id, id) && id == _player.id) {
                decimal(scores.node(i), protocol::member::score, _player.score);
            }
        }
    } else if (ok && playerId == _player.id) {
        decimal(answer, protocol::member::score, _player.score);
        onStatisticPlayer.pushevent(ok, _player);
    } else if (ok) {
        _opponent.id = playerId;
        decimal(answer, protocol::member::score, _opponent.score);
        _opponent.name = shownNickname(answer.get<std::string>(protocol::member::nickname), playerId);
        onStatisticOpponent.pushevent(ok, _opponent);
    }
    onStatistic.pushevent(ok, answer);
}

void OnlineConnector::loadingReport(int percent) {
    request(protocol::path::loadingReport, withGame().set(protocol::field::loadingPercent, percent),
            [this](const std::string& text, float, bool) { responseLoadingReport(text); });
}

void OnlineConnector::responseLoadingReport(const std::string& text) {
    const RapidJsonNode answer(text);
    onLoadingReport.pushevent(isOk(answer), answer.get<int>(protocol::member::opponentLoadingPercent));
}

// Shares its script with gameFinish() but sends a verdict instead of an action. The bot field is
// present only for a duel against a bot.
void OnlineConnector::winReport(bool win, bool bot) {
    PostString body = withGame();
    body.set(protocol::field::state, win ? protocol::verdict::win : protocol::verdict::lose);
    if (bot) body.set(protocol::field::bot, protocol::botYes);
    request(protocol::path::gameFinish, body,
            [this](const std::string& text, float, bool) { responseGameFinish(text); });
}

// A single send outside _finishReporter: it is neither paced nor repeated, and its answer leaves
// the reporter's state alone.
void OnlineConnector::gameFinish(FinishAction action) {
    request(protocol::path::gameFinish, withGame().set(protocol::field::action, toWire(action)),
            [this](const std::string& text, float, bool) { responseGameFinish(text); });
}

// Serves winReport(), gameFinish() and the finish reporter. The two members are read
// independently, so one answer can publish both events, one or none. Any verdict word other than
// win is passed on as a loss, so observers need to look at ok first.
void OnlineConnector::responseGameFinish(const std::string& text) {
    const RapidJsonNode answer(text);
    const bool ok = isOk(answer);
    std::string word;
    if (answer.node(protocol::member::opponentAction).as(word)) {
        onOpponentAction.pushevent(ok, finishActionFromWire(word));
    }
    if (answer.node(protocol::member::state).as(word)) {
        onGameResult.pushevent(ok, word == protocol::verdict::win);
    }
}

void OnlineConnector::requestFile(const std::string& dir, const std::string& name) {
    PostString body;
    body.set(protocol::field::dir, dir);
    if (!name.empty()) body.set(protocol::field::name, name);
    // This event has no success flag: a failed transfer shows up as an empty text.
    request(protocol::path::file, body,
            [this](const std::string& text, float, bool) { onFile.pushevent(text); });
}

// A new observer list needs its line here, or subscribers that have gone away stay in it.
void OnlineConnector::unsubscribe(int id) {
    onConnection.remove(id);
    onLogin.remove(id);
    onSearchOpponent.remove(id);
    onGameState.remove(id);
    onStatistic.remove(id);
    onStatisticPlayer.remove(id);
    onStatisticOpponent.remove(id);
    onLoadingReport.remove(id);
    onOpponentAction.remove(id);
    onGameResult.remove(id);
    onFile.remove(id);
}

// Observers stay subscribed, and the client id saved in the player data is kept: the next
// checkUserInfo() reads it back. The values set here repeat the member initialisers in the header,
// such as the bet of 50, and must change along with them.
void OnlineConnector::reset() {
    ++_generation;
    _finishReporter.reset();
    _stateReporter.reset();
    _clientId.clear();
    _connectionState = 0;
    _gameId = 0;
    _gameIdFrozen = false;
    _opponent = {};
    _player = {};
    _bet = 50;
}
