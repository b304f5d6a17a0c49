#include "server/SnapshotCheck.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "protocol/Snapshot.h"

namespace server {
namespace {

namespace snap = protocol::snapshot;

// Depth, array lengths and text sizes; recursion stops one level past the cap.
const char* boundsFault(const rapidjson::Value& value, std::size_t depth) {
    if (depth > snap::maxDepth) return "too deep";
    if (value.IsString()) return value.GetStringLength() > snap::maxNameBytes ? "text too long" : nullptr;
    if (value.IsArray()) {
        if (value.Size() > snap::maxEntries) return "too many entries";
        for (const auto& element : value.GetArray())
            if (const char* fault = boundsFault(element, depth + 1)) return fault;
    } else if (value.IsObject()) {
        if (value.MemberCount() > 64) return "too many members";
        for (const auto& member : value.GetObject()) {
            if (member.name.GetStringLength() > snap::maxNameBytes) return "member name too long";
            if (const char* fault = boundsFault(member.value, depth + 1)) return fault;
        }
    }
    return nullptr;
}

SnapshotCheck refuse(SnapshotFault fault, std::string why) {
    return {fault, {}, std::move(why)};
}

}  // namespace

SnapshotCheck checkSnapshot(std::string_view text) {
    if (text.size() > snap::maxBytes) return refuse(SnapshotFault::tooLarge, "over the size cap");
    rapidjson::Document document;
    // Iterative: nesting in the text cannot grow the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (document.HasParseError())
        return refuse(SnapshotFault::malformed, rapidjson::GetParseError_En(document.GetParseError()));
    if (!document.IsObject()) return refuse(SnapshotFault::malformed, "not an object");
    if (const char* fault = boundsFault(document, 1)) return refuse(SnapshotFault::tooLarge, fault);

    const auto member = [&](std::string_view name) -> const rapidjson::Value* {
        const rapidjson::Value key(rapidjson::StringRef(name.data(), name.size()));
        return document.HasMember(key) ? &document[key] : nullptr;
    };
    SnapshotCheck check;
    const auto* id = member(snap::id);
    const auto* round = member(snap::sessionid);
    const auto* state = member(snap::state);
    const auto* health = member(snap::health);
    const auto* score = member(snap::score);
    if (!id || !id->IsUint64()) return refuse(SnapshotFault::malformed, "\"id\" is not an unsigned number");
    if (!round || !round->IsInt64()) return refuse(SnapshotFault::malformed, "\"sessionid\" is not a number");
    if (state && !(state->IsInt() && state->GetInt() >= 0 && state->GetInt() <= 2))
        return refuse(SnapshotFault::malformed, "\"state\" is not 0, 1 or 2");
    if (health && !health->IsUint64())
        return refuse(SnapshotFault::malformed, "\"health\" is not an unsigned number");
    if (score && !score->IsNumber()) return refuse(SnapshotFault::malformed, "\"score\" is not a number");
    check.head.id = id->GetUint64();
    check.head.round = round->GetInt64();
    check.head.state = state ? state->GetInt() : 0;
    check.head.health = health ? health->GetUint64() : 0;
    check.head.score = score ? score->GetDouble() : 0;
    return check;
}

}  // namespace server
