// The player data store of a long-played profile (2,000 keys): one save as the game makes it after
// a purchase (a changed value, the document written through a temporary file, the file and its
// folder flushed to disk, the replaced file kept as the backup), and one load at start. The store
// lies in the temporary directory (TMPDIR), on that directory's disk. For scale, BM_Serialize is
// the document turned into text alone. Target: a save well under 5 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "BenchFolder.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "support/UserData.h"

namespace {

constexpr int kKeys = 2000;

// Keys and values of the kinds a profile collects: levels, towers, heroes, items, tutorials, flags.
void fillProfile(UserData& data) {
    const char* towers[] = {"cannon", "laser", "frost", "tesla", "mortar", "archer", "poison", "flame"};
    int keys = 0;
    for (int level = 0; keys < kKeys; ++level) {
        const std::string n = std::to_string(level);
        data.write<int>("levelstars_" + n, level % 6);
        data.write_string("level_" + n + "complite_", "complite_yes");
        data.write<int>("level_" + n + "scores_", level % 4);
        data.write<bool>("level_successfull" + n, true);
        data.write<int>("map_level_appearance_" + n, 1);
        data.write<int>("tutorialhint" + n, level % 3);
        data.write<float>("hero_exp" + std::string(towers[level % 8]) + n,
                          1234.5f + static_cast<float>(level));
        data.write<int>("tower_upgrade_level" + std::string(towers[level % 8]) + n, level % 6);
        data.write<int>("bonusitem" + n, level % 9);
        data.write<std::uint64_t>("GameOpenLastTime" + n,
                                  1'800'000'000ULL + static_cast<std::uint64_t>(level));
        keys += 10;
    }
}

class Store {
public:
    Store() {
        eng::setLogSink([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
        eng::FileUtils::getInstance()->setWritablePath(_folder.path().string());
        UserData::shared().reload();
        UserData::shared().clear();
        fillProfile(UserData::shared());
        UserData::shared().save();
    }
    ~Store() { eng::setLogSink(nullptr); }
    std::uintmax_t fileBytes() const { return std::filesystem::file_size(UserData::shared().filePath()); }

private:
    BenchFolder _folder{"userdata"};
};

void BM_Save(benchmark::State& state) {
    Store store;
    auto& data = UserData::shared();
    int gold = 0;
    for (auto _ : state) {
        data.write<int>("scores_1", ++gold);
        if (!data.save()) {
            state.SkipWithError("the save failed");
            return;
        }
    }
    state.counters["bytes"] = static_cast<double>(store.fileBytes());
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Load(benchmark::State& state) {
    Store store;
    auto& data = UserData::shared();
    for (auto _ : state) {
        data.reload();
        if (data.wasRecovered() || data.get<int>("levelstars_1", 0) != 1) {
            state.SkipWithError("the store did not load");
            return;
        }
    }
    state.counters["bytes"] = static_cast<double>(store.fileBytes());
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->MinTime(1.0);

struct CountingWriter : pugi::xml_writer {
    size_t bytes = 0;
    void write(const void*, size_t size) override { bytes += size; }
};

void BM_Serialize(benchmark::State& state) {
    Store store;
    pugi::xml_document doc;
    doc.load_file(UserData::shared().filePath().c_str());
    for (auto _ : state) {
        CountingWriter writer;
        doc.save(writer, "\t");
        benchmark::DoNotOptimize(writer.bytes);
    }
}
BENCHMARK(BM_Serialize)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
