/*
 * Answers the game client's script requests. handle decodes the form and sends login, statistic
 * and file straight to their methods; the session paths must first pass the cookie, the player id
 * and the rate limit. The game methods then check their fields, run one step function inside a
 * store transaction and turn its outcome into an answer. claim and release go around handle, and
 * use the same session hash as the rate limit.
 */
#include "server/Service.h"

#include "protocol/Answers.h"
#include "protocol/Limits.h"
#include "protocol/Scripts.h"
#include "server/AnswerWriter.h"
#include "server/Clock.h"
#include "server/Crypto.h"
#include "server/FormDecoding.h"
#include "server/GameSteps.h"
#include "server/Nickname.h"

namespace server {
namespace {

namespace field = protocol::field;
namespace member = protocol::member;
namespace result = protocol::result;

// The largest signed 32-bit number.
constexpr std::int64_t maxGameId = 0x7FFFFFFF;

// The switch has no default, so a compiler can warn when a new enumerator lacks a case; brk leaves
// it and meets the return at the end.
std::string_view searchWord(Search s) {
    switch (s) {
        case Search::wait:
            return protocol::search::wait;
        case Search::ready:
            return protocol::search::ready;
        case Search::brk:
            break;
    }
    return protocol::search::brk;
}

std::string_view actionWord(Action a) {
    switch (a) {
        case Action::wait:
            return protocol::finish::wait;
        case Action::restart:
            return protocol::finish::restart;
        case Action::brk:
            break;
    }
    return protocol::finish::brk;
}

// Only an exact match counts. An unknown word gives nullopt, which findOpponent answers as a bad
// request.
std::optional<Search> parseSearch(std::string_view word) {
    if (word == protocol::search::wait) return Search::wait;
    if (word == protocol::search::ready) return Search::ready;
    if (word == protocol::search::brk) return Search::brk;
    return std::nullopt;
}

std::optional<Action> parseAction(std::string_view word) {
    if (word == protocol::finish::wait) return Action::wait;
    if (word == protocol::finish::restart) return Action::restart;
    if (word == protocol::finish::brk) return Action::brk;
    return std::nullopt;
}

// The body holds the result word alone; the note travels beside it in the reply and is not written
// into the body.
ScriptReply refusal(std::string_view word, std::string note = {}) {
    ScriptReply reply;
    reply.resultWord = word;
    reply.body = AnswerWriter(word).finish();
    reply.note = std::move(note);
    return reply;
}

ScriptReply badRequest(std::string note) {
    return refusal(result::badRequest, std::move(note));
}

// Closes an answer that already has members, where refusal builds one without any.
ScriptReply finish(AnswerWriter& writer, std::string_view word, std::string note = {}) {
    ScriptReply reply;
    reply.resultWord = word;
    reply.body = writer.finish();
    reply.note = std::move(note);
    return reply;
}

// claim, release and handle all rely on this list. A path added here also needs its own branch in
// handle, where the last else goes to gameFinish.
bool needsSession(std::string_view path) {
    return path == protocol::path::findOpponent || path == protocol::path::synchronize ||
           path == protocol::path::loadingReport || path == protocol::path::gameFinish;
}

// Shared by the single player and the list in statistic, so both carry the same members.
void writeEntry(AnswerWriter& w, const PlayerRecord& p, std::int64_t rank) {
    w.decimal(member::id, p.id)
        .text(member::nickname, p.nickname)
        .decimal(member::score, p.score)
        .decimal(member::winCount, p.wins)
        .decimal(member::gameCount, p.games)
        .decimal(member::rank, rank);
}

// The stored form of a session cookie. A request asks three times (claim, handle, release) on
// one thread: the last one is kept per thread, so it is worked out once.
const std::string& sessionHash(std::string_view token) {
    // The returned reference is to this thread's copy, which the next call with another token
    // overwrites; a caller that needs it longer has to copy it, as handle does.
    thread_local std::string lastToken;
    thread_local std::string lastHash;
    if (lastHash.empty() || token != lastToken) {
        lastHash = sha256Hex(token);
        lastToken = token;
    }
    return lastHash;
}

}  // namespace

// Lives for one handle call. The request is only referenced, the form is owned, and player stays 0
// until the session has been resolved.
struct Service::Context {
    const ScriptRequest& request;
    Form form;
    std::int64_t player = 0;

    // A required integer field in [min, max].
    std::optional<std::int64_t> integer(std::string_view name, std::int64_t min, std::int64_t max) const {
        // An absent field, a malformed number and one out of range all give nullopt, so callers
        // need a single test.
        const auto text = form.get(name);
        return text ? parseInteger(*text, min, max) : std::nullopt;
    }
};

Service::Service(Store& store, Rules rules, BotScripts bots, std::string clientIdKey)
    : store_(store),
      rules_(rules),
      bots_(std::move(bots)),
      clientIdKey_(std::move(clientIdKey)),
      guard_(rules.rate, rules.burst) {}

// Paths without a session, and requests without a token, are let through without asking the guard.
bool Service::claim(std::string_view token, std::string_view path) {
    if (token.empty() || !needsSession(path)) return true;
    return guard_.begin(sessionHash(token), path);
}

void Service::release(std::string_view token, std::string_view path) {
    // The same test as in claim, so the guard is not told to finish something it was never asked
    // to begin.
    if (token.empty() || !needsSession(path)) return;
    guard_.finish(sessionHash(token), path);
}

bool Service::handles(std::string_view path) const {
    namespace p = protocol::path;
    return path == p::login || path == p::findOpponent || path == p::synchronize || path == p::statistic ||
           path == p::loadingReport || path == p::gameFinish || path == p::file;
}

// Looks in the local cache first and then in the store. Only a player that was found is cached, so
// an unknown cookie costs a store read each time.
std::optional<std::int64_t> Service::sessionPlayer(const std::string& hash) {
    if (auto known = sessions_.find(hash)) return known;
    std::optional<std::string> stored;
    store_.transact([&](Transaction& tx) { stored = tx.get(sessionKey(hash)); });
    // A stored value that is not a positive number is treated as no session.
    const auto player = stored ? parseInteger(*stored, 1, INT64_MAX) : std::nullopt;
    // Kept here for a minute at most, so a session ended in the store ends here soon too.
    if (player) sessions_.keep(hash, *player, nowMs() + 60000);
    return player;
}

ScriptReply Service::handle(const ScriptRequest& request) {
    auto form = Form::decode(request.body);
    if (!form) return badRequest("body is not a well-formed form");
    Context c{request, std::move(*form)};
    try {
        if (!needsSession(request.path)) {
            if (request.path == protocol::path::login) return login(c);
            if (request.path == protocol::path::statistic) return statistic(c);
            // Whatever is left lands here, so the path should have passed handles() before.
            return file(c);
        }
        // The length is checked before hashing, so an oversized cookie costs neither a hash here
        // nor a store read.
        if (request.sessionToken.empty() || request.sessionToken.size() > 64)
            return refusal(result::noSession, "no valid session cookie");
        const std::string session = sessionHash(request.sessionToken);
        const auto player = sessionPlayer(session);
        if (!player) return refusal(result::noSession, "no valid session cookie");
        c.player = *player;
        const auto id = c.integer(field::id, 1, INT64_MAX);
        if (!id) return badRequest("\"id\" missing or malformed");
        // The player comes from the session; the form's id only has to agree with it and cannot
        // select somebody else.
        if (*id != c.player) {
            auto reply = refusal(result::wrongPlayer,
                                 "\"id\" " + std::to_string(*id) + " is not the session's player");
            reply.player = c.player;
            return reply;
        }
        // Asked after the session and id checks, so requests refused by those do not use up the
        // session's allowance.
        if (!guard_.allow(session)) return refusal(result::tooMany, "rate limit");
        ScriptReply reply;
        if (request.path == protocol::path::findOpponent)
            reply = findOpponent(c);
        else if (request.path == protocol::path::synchronize)
            reply = synchronize(c);
        else if (request.path == protocol::path::loadingReport)
            reply = loadingReport(c);
        else
            reply = gameFinish(c);
        reply.player = c.player;
        return reply;
    } catch (const StoreError& error) {
        // Store failures from any of the methods end here; other exceptions pass through to the
        // caller.
        return refusal(result::unavailable, error.what());
    }
}

ScriptReply Service::login(Context& c) {
    const auto clientId = c.form.get(field::clientId);
    if (!clientId || clientId->empty() || clientId->size() > protocol::limits::maxClientIdBytes)
        return badRequest("\"client_id\" missing or too long");
    const auto nickname = c.form.get(field::nickname);
    // A missing or refused nickname does not stop the login: nullopt makes the store choose the
    // default name, and the reply's note tells of it.
    const auto normalised = nickname ? normaliseNickname(*nickname) : std::nullopt;
    // The store is given a keyed hash, not the client id itself.
    const PlayerRecord player = store_.login(keyedHashHex(clientIdKey_, *clientId), normalised);
    ScriptReply reply;
    reply.newSessionToken = randomToken();
    // Only the hash goes into the store and the cache; the token itself leaves in the reply.
    const std::string hash = sha256Hex(reply.newSessionToken);
    store_.transact(
        [&](Transaction& tx) { tx.put(sessionKey(hash), std::to_string(player.id), rules_.sessionTtlMs); });
    // Spares the first requests after login a store read, for the same minute as in sessionPlayer.
    sessions_.keep(hash, player.id, nowMs() + 60000);
    store_.touchPresence(player.id);
    reply.body = AnswerWriter(result::ok).number(member::id, player.id).finish();
    reply.resultWord = result::ok;
    reply.player = player.id;
    if (!normalised) reply.note = "nickname refused, named " + player.nickname;
    return reply;
}

ScriptReply Service::findOpponent(Context& c) {
    const auto bet = c.integer(field::bet, 1, 1000000000);
    const auto word = c.form.get(field::state);
    const auto search = word ? parseSearch(*word) : std::nullopt;
    if (!bet || !search) return badRequest("\"bet\" or \"state\" missing or malformed");
    StepOutcome out;
    // Taken once outside the step, so that a step run again by the store decides by the same time.
    const std::int64_t now = nowMs();
    store_.transact([&](Transaction& tx) { out = searchStep(tx, rules_, c.player, *bet, *search, now); });
    store_.touchPresence(c.player);
    AnswerWriter w(out.result);
    // An opponent of 0 means none was found yet, and the answer then carries no game.
    if (out.result == result::ok && out.opponent) {
        const auto opponent = store_.player(out.opponent);
        w.number(member::gameId, out.gameId).beginObject(member::opponent);
        // The opponent is looked up after the transaction; if the store does not know him, the
        // default name and a score of 0 stand in.
        w.decimal(member::id, out.opponent)
            .text(member::nickname, opponent ? opponent->nickname : defaultNickname(out.opponent))
            .decimal(member::score, opponent ? opponent->score : 0)
            .endObject();
    }
    if (out.opponentSearch) w.text(member::opponentState, searchWord(*out.opponentSearch));
    return finish(w, out.result, out.note);
}

ScriptReply Service::synchronize(Context& c) {
    const auto gameId = c.integer(field::gameId, 1, maxGameId);
    const auto data = c.form.get(field::gameData);
    if (!gameId || !data) return badRequest("\"game_id\" or \"game_data\" missing or malformed");
    std::optional<SnapshotHead> head;
    // Empty data is accepted and skips the snapshot check; the step then gets no head.
    if (!data->empty()) {
        const SnapshotCheck check = checkSnapshot(*data);
        // Size has its own result word, while a malformed snapshot is an ordinary bad request.
        if (check.fault == SnapshotFault::tooLarge) return refusal(result::tooLarge, "snapshot " + check.why);
        if (check.fault == SnapshotFault::malformed) return badRequest("snapshot " + check.why);
        head = check.head;
    }
    StepOutcome out;
    const std::int64_t now = nowMs();
    store_.transact(
        [&](Transaction& tx) { out = synchronizeStep(tx, rules_, c.player, *gameId, *data, head, now); });
    if (out.result != result::ok) return refusal(out.result, out.note);
    AnswerWriter w(out.result);
    w.text(member::gameData, out.gameData);
    // The verdict is added only when the step has set one.
    if (out.won) w.text(member::outcome, *out.won ? protocol::verdict::win : protocol::verdict::lose);
    return finish(w, out.result, out.note);
}

ScriptReply Service::loadingReport(Context& c) {
    const auto gameId = c.integer(field::gameId, 1, maxGameId);
    const auto percent = c.integer(field::loadingPercent, 0, protocol::loadedPercent);
    if (!gameId || !percent) return badRequest("\"game_id\" or \"loading_percent\" missing or malformed");
    StepOutcome out;
    const std::int64_t now = nowMs();
    store_.transact([&](Transaction& tx) {
        // The range check above keeps percent within 0 and loadedPercent, so the cast loses
        // nothing.
        out = loadingStep(tx, rules_, c.player, *gameId, static_cast<int>(*percent), now);
    });
    if (out.result != result::ok) return refusal(out.result, out.note);
    AnswerWriter w(out.result);
    w.number(member::opponentLoadingPercent, out.opponentPercent);
    return finish(w, out.result, out.note);
}

ScriptReply Service::gameFinish(Context& c) {
    const auto state = c.form.get(field::state);
    const auto action = c.form.get(field::action);
    const auto bot = c.form.get(field::bot);
    // True when both fields are present and when both are absent, so exactly one gets through.
    if (state.has_value() == action.has_value())
        return badRequest("one of \"state\" and \"action\" is needed");
    if (bot && *bot != protocol::botYes) return badRequest("\"bot\" is not \"yes\"");
    StepOutcome out;
    const std::int64_t now = nowMs();
    if (state) {
        if (*state != protocol::verdict::win && *state != protocol::verdict::lose)
            return badRequest("\"state\" malformed");
        const Report report = *state == protocol::verdict::win ? Report::win : Report::lose;
        if (bot) {
            // A result against a bot belongs to no game record, so no game id is asked for.
            store_.transact([&](Transaction& tx) { out = botReportStep(tx, c.player, report); });
        } else {
            const auto gameId = c.integer(field::gameId, 1, maxGameId);
            if (!gameId) return badRequest("\"game_id\" missing or malformed");
            store_.transact(
                [&](Transaction& tx) { out = reportStep(tx, rules_, c.player, *gameId, report, now); });
        }
        if (out.result != result::ok) return refusal(out.result, out.note);
        AnswerWriter w(out.result);
        // Reads won without a test, so a report step that answers ok must have set it; the same
        // goes for opponentAction below.
        w.text(member::state, *out.won ? protocol::verdict::win : protocol::verdict::lose);
        return finish(w, out.result, out.note);
    }
    const auto parsed = parseAction(*action);
    const auto gameId = c.integer(field::gameId, 1, maxGameId);
    // The bot field belongs to reports only and is refused together with an action.
    if (!parsed || !gameId || bot) return badRequest("\"action\" or \"game_id\" missing or malformed");
    store_.transact([&](Transaction& tx) { out = actionStep(tx, rules_, c.player, *gameId, *parsed, now); });
    store_.touchPresence(c.player);
    if (out.result != result::ok) return refusal(out.result, out.note);
    AnswerWriter w(out.result);
    w.text(member::opponentAction, actionWord(*out.opponentAction));
    return finish(w, out.result, out.note);
}

ScriptReply Service::statistic(Context& c) {
    const auto count = c.integer(field::scoresCount, 0, protocol::limits::maxScoresCount);
    const auto skip = c.integer(field::scoresSkip, 0, 1000000);
    if (!count || !skip) return badRequest("\"scores_count\" or \"scores_skip\" missing or malformed");
    std::optional<PlayerRecord> one;
    // The id is optional, but one that is present and malformed is refused, not ignored.
    if (c.form.has(field::id)) {
        const auto id = c.integer(field::id, 1, INT64_MAX);
        if (!id) return badRequest("\"id\" malformed");
        one = store_.player(*id);
        if (!one) return refusal(result::notFound, "no player " + std::to_string(*id));
    }
    AnswerWriter w(result::ok);
    if (one) writeEntry(w, *one, store_.rank(one->id));
    // With an id and a count of 0 the list is left out; without an id it is written even when
    // empty.
    if (!one || *count > 0) {
        w.beginArray(member::scores);
        const auto players = store_.top(static_cast<int>(*count), static_cast<int>(*skip));
        // With skip 10, scores 50, 50, 40 and a rank of 9 from the store for the first, the ranks
        // are 9, 9 and 10 + 2 + 1 = 13.
        std::int64_t rank = 0;
        std::int64_t previousScore = 0;
        for (std::size_t i = 0; i < players.size(); ++i) {
            // Equal ratings share a rank, as in rank(): every entry above one with a lower rating
            // has a higher one, so only the first entry asks the store.
            if (i == 0)
                rank = store_.rank(players[i].id);
            else if (players[i].score != previousScore)
                rank = *skip + static_cast<std::int64_t>(i) + 1;
            previousScore = players[i].score;
            w.beginObject();
            writeEntry(w, players[i], rank);
            w.endObject();
        }
        w.endArray();
    }
    w.number(member::onlineCount, store_.onlineCount()).number(member::playerCount, store_.playerCount());
    return finish(w, result::ok);
}

ScriptReply Service::file(Context& c) {
    const auto dir = c.form.get(field::dir);
    if (!dir) return badRequest("\"dir\" missing");
    // An absent name is looked up as an empty one.
    const auto text = bots_.find(*dir, c.form.get(field::name).value_or(""));
    if (!text) return refusal(result::notFound, "no such file in the table");
    ScriptReply reply;
    // The file's text is the whole body, without the result word that other answers carry.
    reply.body = *text;
    reply.resultWord = result::ok;
    return reply;
}

}  // namespace server
