// Loading a generated node description of about 1 MB (thousands of nodes, templates, macros) into
// a tree, against pugixml parsing the same bytes alone, read from the file and parsed in place as
// the loader does. Each iteration times both; the counters give the mean of each in milliseconds
// and their ratio (the target is a ratio of at most 4), and the mean time to free the tree beside
// them.
// The whole load reads and parses the file afresh each time, its templates too (the loader's cache
// of parsed files is emptied); within one load each template file is parsed once and reused, as
// it is for any screen.
// For scale, BM_TreeInCode builds a tree of the same shape and size straight from code (factory,
// setters, addChild): what the nodes alone cost, with no text to read.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include <pugixml.hpp>

#include "BenchFolder.h"
#include "ParseVsLoad.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "sx/ObjectFactory.h"
#include "sx/loadxml/xmlLoader.h"

namespace {

constexpr size_t kTargetBytes = 1 << 20;

const char* const kItemTemplate = R"(<node type="nodeext" cascadeopacity="yes" cascadecolor="yes">
  <children>
    <node type="sprite" name="icon" pos="##icon_pos##" scale="0.5x0.5"/>
    <node type="node" name="shadow" opacity="80" pos="2x-2"/>
  </children>
</node>
)";

const char* const kGroupTemplate =
    R"(<node type="node" size="##cell##" center="0.5x0.5" macroses="icon_pos:4x4"/>
)";

// Sections of groups of items, as a screen nests them; every node is named.
int g_sections = 0;

std::string description() {
    std::string xml =
        "<node type=\"node\" name=\"root\" macroses=\"cell:64x64,gap:8,col0:0,col1:72,col2:144\">\n";
    xml += "  <children>\n";
    for (int section = 0; xml.size() < kTargetBytes; ++section, g_sections = section) {
        xml += "    <node type=\"nodeext\" name=\"section" + std::to_string(section) + "\" pos=\"0x" +
               std::to_string(section * 40) + "\">\n      <children>\n";
        for (int group = 0; group < 30; ++group) {
            const std::string g = std::to_string(group);
            xml += "        <node template=\"bench/group.xml\" name=\"group" + g + "\" pos=\"" +
                   std::to_string(group * 30) + "x0\" macroses=\"gy:" + g + "\">\n          <children>\n";
            for (int i = 0; i < 12; ++i) {
                const std::string n = std::to_string(i);
                if (i % 3 == 0) {
                    xml += "            <node name=\"item" + n +
                           "\" template=\"bench/item.xml\" pos=\"##col" + std::to_string(i % 3) +
                           "##x##gy##\" tag=\"" + n + "\" macroses=\"icon_pos:" + n + "x2\"/>\n";
                } else {
                    xml += "            <node type=\"sprite\" name=\"s" + n + "\" pos=\"" + n +
                           "x##gap##\" rotation=\"" + n +
                           "\" opacity=\"200\" color=\"FF8000\" visible=\"yes\" z=\"" + n +
                           "\" scale=\"1x1\"/>\n";
                }
            }
            xml += "          </children>\n        </node>\n";
        }
        xml += "      </children>\n    </node>\n";
    }
    xml +=
        "  </children>\n  <children>\n    <node path=\"section0/group0\" visible=\"no\"/>\n  "
        "</children>\n</node>\n";
    return xml;
}

class Files {
public:
    Files() {
        _folder.write("bench/item.xml", kItemTemplate);
        _folder.write("bench/group.xml", kGroupTemplate);
        text = description();
        _folder.write("bench/screen.xml", text);
        eng::FileUtils::getInstance()->setSearchPaths({_folder.path().string()});
    }
    std::string text;

private:
    BenchFolder _folder{"xml"};
};

size_t countNodes(const eng::Node* node) {
    size_t n = 1;
    for (const auto& child : node->getChildren()) n += countNodes(child.get());
    return n;
}

void BM_XmlLoad(benchmark::State& state) {
    eng::Director::getInstance()->reset();
    eng::setLogSink([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
    Files files;
    using Clock = ParseVsLoad::Clock;
    ParseVsLoad times;
    size_t nodes = 0;
    double teardownSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            // Read and parsed in place, as the loader reads a file.
            std::string text = eng::FileUtils::getInstance()->getStringFromFile("bench/screen.xml");
            pugi::xml_document document;
            benchmark::DoNotOptimize(document.load_buffer_inplace(text.data(), text.size()));
        }
        const auto t1 = Clock::now();
        sx::xmlLoader::purgeCache();
        auto root = sx::xmlLoader::load_node("bench/screen.xml");
        const auto t2 = Clock::now();
        if (!root) {
            state.SkipWithError("the description did not load");
            return;
        }
        nodes = countNodes(root.get());
        const auto t3 = Clock::now();
        root = nullptr;
        const auto t4 = Clock::now();
        times.add(t0, t1, t2);
        teardownSeconds += std::chrono::duration<double>(t4 - t3).count();
        state.SetIterationTime(std::chrono::duration<double>((t2 - t0) + (t4 - t3)).count());
    }
    times.report(state, files.text.size());
    // Freeing the tree, beside the load: the time the tree costs when a screen goes.
    state.counters["teardown_ms"] = teardownSeconds / static_cast<double>(state.iterations()) * 1e3;
    state.counters["nodes"] = static_cast<double>(nodes);
    eng::setLogSink(nullptr);
}
BENCHMARK(BM_XmlLoad)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);

void BM_TreeInCode(benchmark::State& state) {
    eng::Director::getInstance()->reset();
    if (g_sections == 0) description();
    auto& factory = sx::Factory::shared();
    size_t nodes = 0;
    for (auto _ : state) {
        auto root = factory.build<eng::Node>("node");
        nodes = 1;
        for (int section = 0; section < g_sections; ++section) {
            auto s = factory.build<eng::Node>("nodeext");
            s->setName("section" + std::to_string(section));
            s->setPosition({0, section * 40.f});
            for (int group = 0; group < 30; ++group) {
                auto g = factory.build<eng::Node>("node");
                g->setName("group" + std::to_string(group));
                g->setContentSize({64, 64});
                g->setAnchorPoint({0.5f, 0.5f});
                g->setPosition({group * 30.f, 0});
                for (int i = 0; i < 12; ++i) {
                    auto n = factory.build<eng::Node>(i % 3 == 0 ? "nodeext" : "sprite");
                    n->setName((i % 3 == 0 ? "item" : "s") + std::to_string(i));
                    n->setPosition({static_cast<float>(i), 8});
                    n->setRotation(static_cast<float>(i));
                    n->setOpacity(200);
                    n->setColor({255, 128, 0});
                    n->setLocalZOrder(i);
                    n->setScale(1, 1);
                    if (i % 3 == 0) {
                        n->addChild(factory.build<eng::Node>("sprite").get());
                        n->addChild(factory.build<eng::Node>("node").get());
                        nodes += 2;
                    }
                    g->addChild(n.get());
                }
                nodes += 13;
                s->addChild(g.get());
            }
            ++nodes;
            root->addChild(s.get());
        }
        benchmark::DoNotOptimize(root.get());
        state.PauseTiming();
        root = nullptr;
        state.ResumeTiming();
    }
    state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BM_TreeInCode)->Unit(benchmark::kMillisecond);

// A hostile screen: 20,000 references (about 700 KB) to a chain of macros that doubles 20 times,
// 1 MiB of text each. With one allowance per load it costs what its size does, not 20,000 MiB.
void BM_ScreenOfExplodingMacros(benchmark::State& state) {
    eng::Director::getInstance()->reset();
    eng::setLogSink([](const std::string&) {});
    BenchFolder folder{"xml_macros"};
    std::string xml = "<node type=\"node\"><children>\n";
    for (int i = 0; i < 20000; ++i) xml += "<node type=\"node\" name=\"##twice0##\"/>\n";
    xml += "</children></node>\n";
    folder.write("bench/hostile.xml", xml);
    eng::FileUtils::getInstance()->setSearchPaths({folder.path().string()});
    for (int i = 0; i < 20; ++i) {
        const std::string next = "##twice" + std::to_string(i + 1) + "##";
        sx::macros::set("twice" + std::to_string(i), next + next);
    }
    sx::macros::set("twice20", "x");
    for (auto _ : state) {
        sx::xmlLoader::purgeCache();
        auto root = sx::xmlLoader::load_node("bench/hostile.xml");
        if (!root) {
            state.SkipWithError("the description did not load");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
    sx::macros::clear();
    eng::setLogSink(nullptr);
}
BENCHMARK(BM_ScreenOfExplodingMacros)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
