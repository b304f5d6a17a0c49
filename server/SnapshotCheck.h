#pragma once

// The server relays snapshots as text, but reads and bounds them first: a hostile "game_data"
// must not reach the other player, and the few members the server decides on must be sound.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server {

struct SnapshotHead {
    std::uint64_t id = 0;
    std::int64_t round = 0;  // the snapshot's "sessionid"
    int state = 0;           // 0 playing, 1 sender won, 2 sender lost
    std::uint64_t health = 0;
    double score = 0;
};

enum class SnapshotFault { none, tooLarge, malformed };

struct SnapshotCheck {
    SnapshotFault fault = SnapshotFault::none;
    SnapshotHead head;
    std::string why;  // for the log line when refused
};

// A JSON object within the caps of protocol/Snapshot.h whose "id", "sessionid", "state",
// "health" and "score" have their types ("state" 0..2).
SnapshotCheck checkSnapshot(std::string_view text);

}  // namespace server
