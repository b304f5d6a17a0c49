#include "server/SnapshotCheck.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>
#include <rapidjson/stream.h>

#include <vector>

#include "protocol/Snapshot.h"

namespace server {
namespace {

namespace snap = protocol::snapshot;

// Reads the text as a stream of events, without building a document: it counts depth, entries
// and text sizes as it goes and keeps only the top-level members the server decides on.
class Checker : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Checker> {
public:
    const char* fault = nullptr;
    bool rootIsObject = false;
    SnapshotHead head;
    bool hasId = false, hasRound = false;
    const char* typeFault = nullptr;

    bool StartObject() { return open(true); }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool StartArray() { return open(false); }
    bool EndArray(rapidjson::SizeType) { return close(); }
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        if (length > snap::maxNameBytes) return fail("member name too long");
        if (++counts_.back() > 64) return fail("too many members");
        // The text is the reader's buffer, valid only during this call: keep which member it names.
        key_ = depth() == 1 ? headMember(std::string_view(text, length)) : Head::none;
        return true;
    }
    bool String(const char*, rapidjson::SizeType length, bool) {
        if (length > snap::maxNameBytes) return fail("text too long");
        return value(Kind::other);
    }
    bool Null() { return value(Kind::other); }
    bool Bool(bool) { return value(Kind::other); }
    bool Int(int v) {
        return number(v < 0 ? Kind::negative : Kind::unsignedInt, static_cast<double>(v), v, v);
    }
    bool Uint(unsigned v) { return number(Kind::unsignedInt, v, v, v); }
    bool Int64(std::int64_t v) {
        return number(v < 0 ? Kind::negative : Kind::unsignedInt, static_cast<double>(v), v,
                      static_cast<std::uint64_t>(v));
    }
    bool Uint64(std::uint64_t v) {
        return number(v > static_cast<std::uint64_t>(INT64_MAX) ? Kind::hugeUnsigned : Kind::unsignedInt,
                      static_cast<double>(v),
                      v > static_cast<std::uint64_t>(INT64_MAX) ? 0 : static_cast<std::int64_t>(v), v);
    }
    bool Double(double v) { return number(Kind::real, v, 0, 0); }

private:
    enum class Kind { other, negative, unsignedInt, hugeUnsigned, real };

    std::size_t depth() const { return counts_.size(); }
    bool fail(const char* why) {
        fault = why;
        return false;
    }
    bool open(bool object) {
        if (depth() == 0) rootIsObject = object;
        if (!value(Kind::other)) return false;
        // Containers nest below the cap, so that their values sit at most at the cap.
        if (depth() + 1 >= snap::maxDepth) return fail("too deep");
        counts_.push_back(0);
        objects_.push_back(object);
        return true;
    }
    bool close() {
        counts_.pop_back();
        objects_.pop_back();
        return true;
    }
    // One more value in the container that holds it.
    bool value(Kind kind) {
        if (depth() == 0) return true;
        if (!objects_.back() && ++counts_.back() > snap::maxEntries) return fail("too many entries");
        if (depth() == 1 && kind == Kind::other && isHeadMember())
            typeFault = "a head member is not a number";
        return true;
    }
    enum class Head { none, id, sessionid, state, health, score };
    static Head headMember(std::string_view name) {
        if (name == snap::id) return Head::id;
        if (name == snap::sessionid) return Head::sessionid;
        if (name == snap::state) return Head::state;
        if (name == snap::health) return Head::health;
        if (name == snap::score) return Head::score;
        return Head::none;
    }
    bool isHeadMember() const { return key_ != Head::none; }
    bool number(Kind kind, double real, std::int64_t whole, std::uint64_t natural) {
        if (!value(kind)) return false;
        if (depth() != 1) return true;
        const bool integral = kind == Kind::negative || kind == Kind::unsignedInt;
        const bool unsignedValue = kind == Kind::unsignedInt || kind == Kind::hugeUnsigned;
        if (key_ == Head::id) {
            if (!unsignedValue) typeFault = "\"id\" is not an unsigned number";
            head.id = natural;
            hasId = true;
        } else if (key_ == Head::sessionid) {
            if (!integral) typeFault = "\"sessionid\" is not a number";
            head.round = whole;
            hasRound = true;
        } else if (key_ == Head::state) {
            if (!integral || whole < 0 || whole > 2) typeFault = "\"state\" is not 0, 1 or 2";
            head.state = static_cast<int>(whole);
        } else if (key_ == Head::health) {
            if (!unsignedValue) typeFault = "\"health\" is not an unsigned number";
            head.health = natural;
        } else if (key_ == Head::score) {
            head.score = real;
        }
        return true;
    }

    std::vector<std::size_t> counts_;  // members or entries so far, per open container
    std::vector<bool> objects_;
    Head key_ = Head::none;  // the current top-level member
};

SnapshotCheck refuse(SnapshotFault fault, std::string why) {
    return {fault, {}, std::move(why)};
}

}  // namespace

SnapshotCheck checkSnapshot(std::string_view text) {
    if (text.size() > snap::maxBytes) return refuse(SnapshotFault::tooLarge, "over the size cap");
    // Read in place on a scratch copy kept per thread: texts are decoded where they stand instead
    // of being copied one character at a time into the reader's stack.
    thread_local std::string scratch;
    scratch.assign(text.data(), text.size());
    Checker checker;
    rapidjson::Reader reader;
    rapidjson::InsituStringStream stream(scratch.data());
    // Iterative: nesting in the text cannot grow the stack; the checker stops it at the depth cap.
    const rapidjson::ParseResult parsed =
        reader.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseInsituFlag>(stream, checker);
    if (checker.fault) return refuse(SnapshotFault::tooLarge, checker.fault);
    if (parsed.IsError()) return refuse(SnapshotFault::malformed, rapidjson::GetParseError_En(parsed.Code()));
    if (!checker.rootIsObject) return refuse(SnapshotFault::malformed, "not an object");
    if (checker.typeFault) return refuse(SnapshotFault::malformed, checker.typeFault);
    if (!checker.hasId) return refuse(SnapshotFault::malformed, "\"id\" is not an unsigned number");
    if (!checker.hasRound) return refuse(SnapshotFault::malformed, "\"sessionid\" is not a number");
    SnapshotCheck check;
    check.head = checker.head;
    return check;
}

}  // namespace server
