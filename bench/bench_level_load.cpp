// Setting a board up from a level file (parameters, routes, tower places, events, the field's
// part) against pugixml parsing the same bytes alone. Each iteration times both; the counters give
// the mean of each in milliseconds and their ratio (the target is a ratio of at most 3). Two
// files: the largest shipped level, and a synthetic one of 50 routes whose lines have 500 points.
// The board reads its file afresh each time, through the engine's file access.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include <pugixml.hpp>

#include "BenchFolder.h"
#include "ParseVsLoad.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "game/HeadlessField.h"
#include "game/gameboard.h"
#include "sx/Events.h"
#include "sx/ObjectFactory.h"

namespace {

// Level events do nothing here: what counts is building them.
class QuietEvent : public sx::EventBase {
public:
    static sx::IntrusivePtr<QuietEvent> create() { return sx::make_intrusive<QuietEvent>(); }
    void execute(sx::NodeExt*) override {}
    void setParam(const std::string&, const std::string&) override {}
    std::string getParam(const std::string&) const override { return ""; }
};

// Whole coordinates, as the shipped level files have them.
std::string line(int route, int points, int shift) {
    std::string xml;
    for (int i = 0; i < points; ++i)
        xml += "<p x=\"" + std::to_string(i * 3) + "\" y=\"" + std::to_string(route * 20 + shift) + "\"/>";
    return xml;
}

std::string syntheticLevel() {
    std::string xml = "<level bg=\"images/maps/map1.jpg\">\n";
    xml +=
        "<normal startscore=\"250\" healths=\"20\" star1=\"1\" star2=\"10\" star3=\"18\" "
        "exclude=\"a,b\"/>\n<routes>\n";
    for (int route = 0; route < 50; ++route) {
        xml += "<route name=\"" + std::to_string(route) + "\" type=\"earth\">\n<main>" + line(route, 500, 0) +
               "</main>\n<left>" + line(route, 500, 8) + "</left>\n<right>" + line(route, 500, -8) +
               "</right>\n</route>\n";
    }
    xml += "</routes>\n<towerplaces>\n";
    for (int i = 0; i < 40; ++i)
        xml += "<place x=\"" + std::to_string(100 + (i % 10) * 120) + "\" y=\"" +
               std::to_string(60 + (i / 10) * 250) + "\" active=\"yes\"/>\n";
    xml += "</towerplaces>\n<events>\n";
    for (int i = 0; i < 20; ++i)
        xml += "<list name=\"startwave" + std::to_string(i) +
               "\"><setproperty property=\"shake\" value=\"3\"/></list>\n";
    xml +=
        "</events>\n<waves><wave count=\"5\" defaultname=\"creep_runner\" defaultdelay=\"1\" "
        "defaultscore=\"5\" "
        "defaulthealthrate=\"1\"/></waves>\n</level>\n";
    return xml;
}

class Files {
public:
    Files() {
        _folder.write("ini/maps/map900.xml", syntheticLevel());
        eng::FileUtils::getInstance()->setSearchPaths({_folder.path().string(), VORLANE_RESOURCES_DIR});
        for (const char* type : {"createnode", "setproperty", "playsound", "runevent", "runaction"})
            if (!sx::Factory::shared().isBooked(type)) sx::Factory::shared().book<QuietEvent>(type);
    }
    std::string text(int levelIndex) const {
        return eng::FileUtils::getInstance()->getStringFromFile(levelFilePath(levelIndex, GameMode::normal));
    }

private:
    BenchFolder _folder{"level"};
};

void BM_LevelLoad(benchmark::State& state) {
    const int levelIndex = static_cast<int>(state.range(0));
    eng::Director::getInstance()->reset();
    eng::setLogSink([](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); });
    Files files;
    const std::string text = files.text(levelIndex);
    using Clock = ParseVsLoad::Clock;
    ParseVsLoad times;
    size_t routes = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            pugi::xml_document document;
            benchmark::DoNotOptimize(document.load_buffer(text.data(), text.size()));
        }
        const auto t1 = Clock::now();
        auto field = HeadlessField::create();
        auto board = GameBoard::create();
        board->setField(field.ptr());
        board->loadLevel(levelIndex, GameMode::normal);
        const auto t2 = Clock::now();
        routes = board->getCreepsRoutes().size();
        if (routes == 0) {
            state.SkipWithError("the level did not load");
            return;
        }
        times.add(t0, t1, t2);
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
    times.report(state, text.size());
    state.counters["routes"] = static_cast<double>(routes);
    eng::setLogSink(nullptr);
}
// map2.xml is the largest shipped level; 900 is the synthetic one.
BENCHMARK(BM_LevelLoad)->Arg(2)->Arg(900)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
