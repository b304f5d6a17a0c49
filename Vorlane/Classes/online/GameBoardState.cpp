/*
 * Turns a board snapshot into JSON text and back. write() copies the fields out member by member,
 * while parse() reads them through a Reader that checks type, range and list length and remembers
 * the first refusal. Parsing is all or nothing: values go into a temporary state that replaces
 * this one only if nothing was refused, otherwise the object is reset to an empty state. Missing
 * members keep their defaults, which lets write() leave out empty or zero extras. Snapshot ids
 * come from a counter shared by all states in the process.
 */
#include "online/GameBoardState.h"

#include <charconv>
#include <cmath>

#include "engine/base/Log.h"
#include "online/RapidJsonNode.h"
#include "protocol/Snapshot.h"
#include "sx/common/Conversions.h"

namespace snap = protocol::snapshot;

namespace {

// Shared by every GameBoardState; incID() takes numbers from it and resetCounter() restarts it for
// a new round.
unsigned counter = 0;

// Members this client adds to the snapshot for its one-off events; the server relays them as they are.
constexpr std::string_view kSeq = "seq";  // item: the event's number within the round
constexpr std::string_view kAck = "ack";  // snapshot: the highest event number of the other side applied

// Reads one snapshot, remembering the first member that is refused.
class Reader {
public:
    bool failed() const { return !_error.empty(); }
    const std::string& error() const { return _error; }

    // Later failures are ignored, so the log names the member where the trouble began.
    void fail(std::string_view where, std::string_view why) {
        if (_error.empty()) _error = std::string(where) + ": " + std::string(why);
    }

    // A missing member keeps the default; a present one must have the type and the range.
    void number(const RapidJsonNode& object, std::string_view key, unsigned& out, unsigned max,
                std::string_view where) {
        const RapidJsonNode value = object.node(key);
        if (!value.value()) return;
        if (!value.as(out)) return fail(path(where, key), "not an unsigned number");
        // The refused number is already in out at this point. That does no harm, because parse()
        // throws the whole temporary state away after a failure.
        if (out > max) fail(path(where, key), "out of range");
    }
    void number(const RapidJsonNode& object, std::string_view key, int& out, int min, int max,
                std::string_view where) {
        const RapidJsonNode value = object.node(key);
        if (!value.value()) return;
        if (!value.as(out)) return fail(path(where, key), "not an integer");
        if (out < min || out > max) fail(path(where, key), "out of range");
    }
    void number(const RapidJsonNode& object, std::string_view key, float& out, float min, float max,
                std::string_view where) {
        const RapidJsonNode value = object.node(key);
        if (!value.value()) return;
        if (!value.as(out)) return fail(path(where, key), "not a finite number");
        // Written as a negated "inside" test so that NaN, for which both comparisons are false, is
        // refused too.
        if (!(out >= min && out <= max)) fail(path(where, key), "out of range");
    }
    void name(const RapidJsonNode& object, std::string& out, std::string_view where) {
        const RapidJsonNode value = object.node(snap::name);
        if (!value.value()) return;
        if (!value.as(out)) return fail(path(where, snap::name), "not a text");
        // An empty name is let through here although isSnapshotName() refuses it, so a nameless
        // entry does not cost the whole snapshot.
        if (!out.empty() && !isSnapshotName(out)) fail(path(where, snap::name), "not a plain name");
    }
    void point(const RapidJsonNode& object, eng::Vec2& out, std::string_view where) {
        const RapidJsonNode value = object.node(snap::pos);
        if (!value.value()) return;
        std::string text;
        if (!value.as(text)) return fail(path(where, snap::pos), "not a text");
        // The sign is dropped by fabs, so the limit holds equally on both sides of zero for each
        // axis.
        if (!strToSnapshotPoint(text, out) || std::fabs(out.x) > GameBoardState::kMaxCoordinate ||
            std::fabs(out.y) > GameBoardState::kMaxCoordinate) {
            fail(path(where, snap::pos), "not a point within the board");
        }
    }
    // Reads levels separated by commas, such as "3,0,2". An empty text is an empty list, but an
    // empty piece between or after commas is refused.
    void skills(const RapidJsonNode& object, std::vector<unsigned>& out, std::string_view where) {
        const RapidJsonNode value = object.node(snap::skills);
        if (!value.value()) return;
        std::string text;
        if (!value.as(text)) return fail(path(where, snap::skills), "not a text");
        if (text.empty()) return;
        size_t start = 0;
        // The <= matters for a trailing comma: in "1,2," the start reaches 4, the text's size, and
        // the empty last piece is refused. For "1,2" the start ends at 4, past the size 3, and the
        // loop stops.
        while (start <= text.size()) {
            // Without a further comma find() gives npos, and min() turns that into the end of the
            // text.
            const size_t end = std::min(text.find(',', start), text.size());
            unsigned level = 0;
            const char* first = text.data() + start;
            const char* last = text.data() + end;
            const auto [stop, error] = std::from_chars(first, last, level);
            // The number must fill the whole piece, so "2a" fails on stop, and a sign, a space or
            // an overflow fails as well.
            if (first == last || error != std::errc() || stop != last || level > GameBoardState::kMaxLevel) {
                return fail(path(where, snap::skills), "not a list of skill levels");
            }
            // Tested before the push, so the list can hold exactly kMaxSkills levels and the next
            // one is refused.
            if (out.size() == GameBoardState::kMaxSkills) return fail(path(where, snap::skills), "too many");
            out.push_back(level);
            start = end + 1;
        }
    }

    // The elements of an array member that are not null, each read by `entry`; a missing array is
    // empty.
    template <class T, class F>
    void list(const RapidJsonNode& root, std::string_view key, unsigned max, std::vector<T>& out, F entry) {
        const RapidJsonNode array = root.node(key);
        if (!array.value()) return;
        if (!array.isArray()) return fail(key, "not an array");
        // The length is checked before an element is read, so an oversized array costs no work.
        // Null elements count towards it.
        if (array.size() > max) return fail(key, "too many entries");
        for (size_t i = 0; i < array.size() && !failed(); ++i) {
            const RapidJsonNode element = array.node(i);
            // A null is skipped but still uses up its index, so the position in an error message
            // matches the array as it was sent.
            if (element.isNull()) continue;
            const std::string where = std::string(key) + "[" + std::to_string(i) + "]";
            if (!element.isObject()) return fail(where, "not an object");
            T value;
            // A refusal inside entry is recorded in the reader, not returned; the loop condition
            // sees it and stops before the next element.
            entry(element, value, where);
            out.push_back(std::move(value));
        }
    }

private:
    static std::string path(std::string_view where, std::string_view key) {
        // Builds the place named in the log: "creeps[2]" and "rate" give "creeps[2].rate", and a
        // top-level member has no prefix.
        return where.empty() ? std::string(key) : std::string(where) + "." + std::string(key);
    }

    std::string _error;
};

void writeItems(RapidJsonNode& root, std::string_view key,
                const std::vector<GameBoardState::UnitItem>& items) {
    RapidJsonNode array = root.append_array(key);
    for (const auto& item : items) {
        RapidJsonNode entry = array.push_back();
        entry.append_node(snap::name).set(item.name);
        entry.append_node(snap::pos).set(sx::pointToStr(item.position));
        // An unnumbered event is written without the member, and the reader then leaves the
        // default in place.
        if (item.seq != 0) entry.append_node(kSeq).set(item.seq);
    }
}

// Limits what a refused snapshot can add to the log to its first 200 bytes; a shorter text is kept
// whole.
std::string logged(std::string_view text) {
    return std::string(text.substr(0, 200));
}

}  // namespace

// Accepts ASCII letters, digits, '_', '-' and '.', with no dot in front: "tank_2.a" passes, while
// ".tank" and "a/b" do not. Path separators are thus kept out of names that came over the network.
bool isSnapshotName(std::string_view name) {
    if (name.empty() || name.size() > snap::maxNameBytes || name.front() == '.') return false;
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '_' || c == '-' || c == '.';
        if (!plain) return false;
    }
    return true;
}

// Reads two numbers joined by an 'x': "12.5x-3" gives (12.5, -3). The split is at the first 'x',
// so "1x2x3" fails because its second piece is not a number to its end. out is written only on
// success.
bool strToSnapshotPoint(std::string_view text, eng::Vec2& out) {
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    const auto readNumber = [](std::string_view piece, float& value) {
        if (piece.empty()) return false;
        const auto [stop, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        // from_chars also accepts "inf" and "nan", so finiteness needs its own test.
        return error == std::errc() && stop == piece.data() + piece.size() && std::isfinite(value);
    };
    eng::Vec2 point;
    if (!readNumber(text.substr(0, x), point.x) || !readNumber(text.substr(x + 1), point.y)) return false;
    out = point;
    return true;
}

// Writes the members that parse() reads, under the same keys. A field added on one side has to be
// added on the other, or it is silently left at its default after the exchange.
void GameBoardState::write(std::string& out) const {
    RapidJsonNode root;
    root.append_node(snap::id).set(id);
    root.append_node(snap::sessionid).set(sessionid);
    root.append_node(snap::health).set(health);
    root.append_node(snap::state).set(state);
    root.append_node(snap::score).set(score);
    root.append_node(snap::gears).set(gears);
    RapidJsonNode creepArray = root.append_array(snap::creeps);
    for (const auto& creep : creeps) {
        RapidJsonNode entry = creepArray.push_back();
        entry.append_node(snap::name).set(creep.name);
        entry.append_node(snap::id).set(creep.id);
        entry.append_node(snap::health).set(creep.health);
        entry.append_node(snap::rate).set(creep.rate);
        entry.append_node(snap::rst).set(creep.rst);
        entry.append_node(snap::routeIndex).set(creep.routeindex);
        entry.append_node(snap::routeSegment).set(creep.routesegment);
        entry.append_node(snap::routeSegmentPercent).set(creep.routesegmentpersent);
    }
    RapidJsonNode towerArray = root.append_array(snap::towers);
    for (const auto& tower : towers) {
        RapidJsonNode entry = towerArray.push_back();
        entry.append_node(snap::id).set(tower.id);
        entry.append_node(snap::name).set(tower.name);
        entry.append_node(snap::pos).set(sx::pointToStr(tower.position));
        entry.append_node(snap::level).set(tower.level);
    }
    RapidJsonNode heroArray = root.append_array(snap::heroes);
    for (const auto& hero : heroes) {
        RapidJsonNode entry = heroArray.push_back();
        entry.append_node(snap::id).set(hero.id);
        entry.append_node(snap::name).set(hero.name);
        entry.append_node(snap::pos).set(sx::pointToStr(hero.position));
        entry.append_node(snap::state).set(hero.state);
        entry.append_node(snap::health).set(hero.health);
        entry.append_node(snap::level).set(hero.level);
        if (!hero.skills.empty()) {
            std::string levels;
            for (const unsigned level : hero.skills) levels += std::to_string(level) + ",";
            // Each level is written with a comma after it, and the last comma is removed because
            // the reader refuses an empty piece. Levels 3, 0, 2 become "3,0,2". The list is not
            // empty here, so there is a character to remove.
            levels.pop_back();
            entry.append_node(snap::skills).set(levels);
        }
    }
    writeItems(root, snap::bonusItems, bonusitems);
    writeItems(root, snap::activeSkills, activeskills);
    // Left out until an event of the other side has been applied; numbers start at 1, so 0
    // confirms nothing.
    if (ack != 0) root.append_node(kAck).set(ack);
    root.toString(out);
}

std::string GameBoardState::write() const {
    std::string out;
    write(out);
    return out;
}

bool GameBoardState::parse(const RapidJsonNode& node) {
    GameBoardState read;
    // A snapshot without a session member therefore counts as session 0, whatever the struct's own
    // default is.
    read.sessionid = 0;
    Reader reader;
    if (!node.isObject()) {
        reader.fail("snapshot", "not an object");
    } else {
        reader.number(node, snap::id, read.id, UINT32_MAX, "");
        reader.number(node, snap::sessionid, read.sessionid, -1, kMaxSession, "");
        reader.number(node, snap::health, read.health, UINT32_MAX, "");
        reader.number(node, snap::score, read.score, UINT32_MAX, "");
        reader.number(node, snap::gears, read.gears, UINT32_MAX, "");
        reader.number(node, snap::state, read.state, snap::statePlaying, snap::stateLost, "");
        reader.number(node, kAck, read.ack, UINT32_MAX, "");
        reader.list(node, snap::creeps, kMaxCreeps, read.creeps,
                    [&](const RapidJsonNode& e, Creep& c, auto& at) {
                        reader.name(e, c.name, at);
                        reader.number(e, snap::id, c.id, UINT32_MAX, at);
                        reader.number(e, snap::health, c.health, 0.0f, kMaxHealth, at);
                        reader.number(e, snap::rate, c.rate, 0.0f, kMaxRate, at);
                        reader.number(e, snap::rst, c.rst, -1, 2, at);
                        // An index, so the highest value is one below the number of routes; the
                        // same holds for the segment. Levels, by contrast, may reach their
                        // maximum.
                        reader.number(e, snap::routeIndex, c.routeindex, kMaxRoutes - 1, at);
                        reader.number(e, snap::routeSegment, c.routesegment, kMaxRouteSegments - 1, at);
                        // Despite the name this is a fraction from 0 to 1, not 0 to 100.
                        reader.number(e, snap::routeSegmentPercent, c.routesegmentpersent, 0.0f, 1.0f, at);
                    });
        reader.list(node, snap::towers, kMaxTowers, read.towers,
                    [&](const RapidJsonNode& e, Tower& t, auto& at) {
                        reader.number(e, snap::id, t.id, UINT32_MAX, at);
                        reader.name(e, t.name, at);
                        reader.point(e, t.position, at);
                        reader.number(e, snap::level, t.level, kMaxLevel, at);
                    });
        reader.list(node, snap::heroes, kMaxHeroes, read.heroes,
                    [&](const RapidJsonNode& e, Hero& h, auto& at) {
                        reader.number(e, snap::id, h.id, UINT32_MAX, at);
                        reader.name(e, h.name, at);
                        reader.point(e, h.position, at);
                        reader.number(e, snap::state, h.state, 0, 2, at);
                        reader.number(e, snap::health, h.health, 0.0f, kMaxHealth, at);
                        reader.number(e, snap::level, h.level, kMaxLevel, at);
                        reader.skills(e, h.skills, at);
                    });
        // Bonus items and active skills have the same layout, so one reader serves both lists.
        const auto item = [&](const RapidJsonNode& e, UnitItem& i, auto& at) {
            reader.name(e, i.name, at);
            reader.point(e, i.position, at);
            reader.number(e, kSeq, i.seq, UINT32_MAX, at);
        };
        reader.list(node, snap::bonusItems, kMaxItems, read.bonusitems, item);
        reader.list(node, snap::activeSkills, kMaxItems, read.activeskills, item);
    }
    // Checked once after all members: a single bad one drops the whole snapshot, so the board does
    // not get a half-read mix. The object is reset as well, and its earlier contents are gone
    // after a false.
    if (reader.failed()) {
        eng::log("GameBoardState: snapshot dropped, [%s] [%s]", reader.error().c_str(),
                 logged(node.toString()).c_str());
        *this = GameBoardState();
        sessionid = 0;
        return false;
    }
    *this = std::move(read);
    return true;
}

bool GameBoardState::parse(std::string_view text) {
    // The size is tested before the JSON parser sees the text, which bounds the parsing work and
    // memory for one answer.
    if (text.size() > snap::maxBytes) {
        eng::log("GameBoardState: snapshot dropped, [%zu bytes] over the cap [%s]", text.size(),
                 logged(text).c_str());
        *this = GameBoardState();
        sessionid = 0;
        return false;
    }
    RapidJsonNode node;
    if (!text.empty()) node.parse(text);
    return parse(node);
}

void GameBoardState::incID() {
    // The value before the increment is used, so the first snapshot after a reset has id 0 and
    // later ones rise by one. The receiver relies on this to drop ids that do not rise.
    id = counter++;
}

unsigned GameBoardState::resetCounter() {
    // Returns the new value, 0. States that already took an id keep it.
    return counter = 0;
}
