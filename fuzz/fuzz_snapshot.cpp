// Board snapshots from arbitrary text (an opponent's "game_data"): reading never fails hard, what
// is accepted stays within the bounds, and the text written from an accepted snapshot reads back
// to a snapshot that writes the same text.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "online/GameBoardState.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    GameBoardState state;
    if (!state.parse(text)) {
        fuzz::require(state.creeps.empty() && state.towers.empty() && state.heroes.empty(),
                      "refused is empty");
        return 0;
    }
    fuzz::require(state.creeps.size() <= GameBoardState::kMaxCreeps, "creeps bounded");
    fuzz::require(state.towers.size() <= GameBoardState::kMaxTowers, "towers bounded");
    fuzz::require(state.heroes.size() <= GameBoardState::kMaxHeroes, "heroes bounded");
    for (const auto& creep : state.creeps) {
        fuzz::require(isSnapshotName(creep.name) || creep.name.empty(), "creep names plain");
        fuzz::require(creep.routeindex < GameBoardState::kMaxRoutes, "route index bounded");
    }
    const std::string written = state.write();
    GameBoardState again;
    fuzz::require(again.parse(written), "written text reads back");
    fuzz::require(again.write() == written, "written text is stable");
    return 0;
}
