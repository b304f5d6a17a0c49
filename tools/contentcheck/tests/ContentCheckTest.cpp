/*
 * Runs the content checker over a small resources folder written to disk for the test and compares
 * the problem lines it gives with expected text. The fixture writes a clean set of files; a test
 * then overwrites or adds a file, calls check(), and looks for a fragment with has() or compares
 * the whole output through joined(). Tables of cases rewrite the same file in a loop, so a case
 * replaces the one before it. Line numbers in the expected text are counted in the XML literals,
 * so moving a line there changes the expectations. One test runs the built command through a shell
 * to cover its streams and exit status.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/EngineTest.h"
#include "sx/ObjectFactory.h"
#include "sx/loadxml/xmlProperties.h"
#include "sx/schema/NodeSchema.h"
#include "tools/contentcheck/ContentCheck.h"

namespace {

namespace fs = std::filesystem;

// A small level that is clean; each case below breaks one thing in it. Line numbers matter.
const char* const kLevel = R"(<level>
    <normal startscore="100" healths="20" star1="1" star2="10" star3="18"/>
    <routes>
        <route name="0" type="earth">
            <main><p x="0" y="500"/><p x="1000" y="500"/></main>
            <left><p x="0" y="516"/><p x="1000" y="516"/></left>
            <right><p x="0" y="484"/><p x="1000" y="484"/></right>
        </route>
        <route name="1" type="sky">
            <main><p x="0" y="900"/><p x="1000" y="900"/></main>
            <left><p x="0" y="916"/><p x="1000" y="916"/></left>
            <right><p x="0" y="884"/><p x="1000" y="884"/></right>
        </route>
    </routes>
    <towerplaces>
        <place x="200" y="400" active="yes"/>
        <place x="400" y="400"/>
    </towerplaces>
    <events>
        <list name="startwave0"><setproperty property="shake" value="2"/></list>
    </events>
    <waves>
        <wave count="3" defaultname="creep_runner" defaultdelay="1" defaultscore="5" defaulthealthrate="1"/>
        <wave defaulthealthrate="1"><creep name="creep_flyer" routeindex="1" delay="1"/></wave>
    </waves>
    <waves_hard><wave count="2" defaultname="creep_runner" defaultdelay="1" defaultscore="5" defaulthealthrate="1"/></waves_hard>
    <waves_survival><wave count="2" defaultname="creep_runner" defaultdelay="1" defaultscore="5" defaulthealthrate="1"/></waves_survival>
    <decorations><tree x="600" y="300"/><base_point x="900" y="300" action="RotateBy[1,5]"/></decorations>
</level>
)";

// Holds the resources folder of one test and the helpers that edit, check and search it. The
// helpers share root, and files written in a test body add to or replace those of SetUp().
class ContentCheckTest : public test::EngineTest {
protected:
    // Writes the least content that checks clean: a level, the two units its waves name,
    // descriptions for its two decorations, and the pictures. The base set-up runs first, and the
    // folder is then placed under writableDir. The command test counts these XML files, so adding
    // one here changes its "4 files".
    void SetUp() override {
        EngineTest::SetUp();
        root = writableDir + "/resources";
        write("ini/maps/map0.xml", kLevel);
        // The layers match the level's routes: the runner is of the earth, like route 0, and the
        // flyer is of the sky, like route 1. With another layer the second wave would find no
        // route and the clean level would report a problem.
        write(
            "ini/maps/roster.xml",
            R"(<roster><creep name="creep_runner" layer="earth"/><creep name="creep_flyer" layer="sky"/></roster>)");
        // A decoration element is looked up by its tag, so [tree] needs tree.xml and [base_point]
        // needs base_point.xml. Renaming either breaks the clean level.
        write("ini/maps/animations/tree.xml", R"(<tree image="images/maps/decor/tree.png"/>)");
        write("ini/maps/animations/base_point.xml", "<base_point/>");
        // The picture's number is one above the level's: map0.xml goes with map1.jpg, as map1.xml
        // goes with map2.jpg in the campaign test. The bytes are not a real JPEG, which is enough
        // because the clean level expects no complaint about them.
        write("images/maps/map1.jpg", "picture");
        write("images/maps/decor/tree.png", "picture");
    }
    // Creates the folders on the way and replaces a file that is already there. The stream is a
    // temporary that closes at the end of its statement, so the text is on disk before a following
    // check() reads it.
    void write(const std::string& name, const std::string& text) {
        fs::create_directories(fs::path(root / fs::path(name)).parent_path());
        std::ofstream(root / fs::path(name)) << text;
    }
    // Takes a file out again, for tests that need one to go missing after a run in which it was
    // present.
    void remove(const std::string& name) { fs::remove(root / fs::path(name)); }
    // Builds a new Checker for the run, so a test can call this again after editing files and get
    // the result for the folder as it now stands. The lines keep the order in which run() gives
    // the problems.
    std::vector<std::string> check() {
        std::vector<std::string> lines;
        for (const auto& problem : contentcheck::Checker(root.string()).run())
            lines.push_back(problem.text());
        return lines;
    }
    // The level with one piece of text replaced (it must occur).
    static std::string level(const std::string& from, const std::string& to) {
        // Works on a copy, so kLevel stays whole and edits of different cases do not add up. Only
        // the first occurrence is replaced: text that repeats, such as the wave shared by the hard
        // and survival modes, must be given with enough around it to be found in the right place.
        std::string text = kLevel;
        const size_t at = text.find(from);
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns a string. The test therefore goes on, and the next line must skip the
        // replacement: replace() at npos would throw std::out_of_range.
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    }
    // Ends each line with a newline, so no problems give "" and a comparison with the result
    // checks the text, the number and the order of the lines at once.
    static std::string joined(const std::vector<std::string>& lines) {
        std::string out;
        for (const auto& line : lines) out += line + "\n";
        return out;
    }
    // Matches a part of a line, so expectations may leave out the folder in front or the end of a
    // long message. It says nothing about further lines; tests that care also compare the size or
    // the joined text.
    static bool has(const std::vector<std::string>& lines, const std::string& fragment) {
        for (const auto& line : lines)
            if (line.find(fragment) != std::string::npos) return true;
        return false;
    }

    // The folder given to the checker. Names passed to write() and remove() are relative to it, as
    // are the paths in the problems.
    fs::path root;
};

// The ground for the other tests: if the untouched content gave a line, the cases that expect no
// output would fail for a reason of their own.
TEST_F(ContentCheckTest, CleanContentGivesNothing) {
    EXPECT_EQ(joined(check()), "");
}

TEST_F(ContentCheckTest, BrokenLevelsAreReportedWhereTheFaultIs) {
    // One edit of kLevel, passed to level() as from and to. An empty expected text means that the
    // edited level must still be clean.
    struct Case {
        const char* from;
        const char* to;
        const char* expected;  // "file:line: message" or a leading part of it
    };
    // Lines are counted from [level] as 1, and an edit that removes an element leaves its line
    // break, so later numbers hold. The places show the distances at work: the clean ones are 200
    // apart, at 60 apart they overlap, and at 30 apart one lies in the other's click area. Moved
    // to y 480, a place is 4 from the route's line at 484 and so on the road. With two waves,
    // startwave0 and startwave0hard are accepted while startwave2 is never run.
    const Case cases[] = {
        {R"(<left><p x="0" y="516"/><p x="1000" y="516"/></left>)", "",
         "map0.xml:4: route 0 has no [left] line"},
        {R"(<left><p x="0" y="516"/><p x="1000" y="516"/></left>)", R"(<left><p x="0" y="516"/></left>)",
         "map0.xml:6: route 0 line [left] has fewer than two points"},
        {R"(<place x="400" y="400"/>)", R"(<place x="400" y="480"/>)",
         "map0.xml:17: tower place stands on the road of route 0"},
        {R"(<place x="400" y="400"/>)", R"(<place x="260" y="400"/>)",
         "map0.xml:17: tower place overlaps the place at line 16"},
        {R"(<place x="400" y="400"/>)", R"(<place x="230" y="400"/>)",
         "map0.xml:17: tower place lies in the click area of the place at line 16"},
        {"creep_flyer", "creep_ghost", "map0.xml:24: unknown unit [creep_ghost]"},
        {R"(routeindex="1")", R"(routeindex="5")",
         "map0.xml:24: route index 5 names no route (the level has 2)"},
        {R"(count="3" defaultname="creep_runner")", R"(count="3" defaultname="../config")",
         "map0.xml:23: creep name [../config] is not a valid unit name"},
        {R"(<route name="1" type="sky">)", R"(<route name="1" type="earth">)",
         "map0.xml:24: no route of layer [sky] for creep [creep_flyer]"},
        {"<level>", R"(<level bg="images/maps/none.jpg">)",
         "map0.xml:1: missing picture [images/maps/none.jpg]"},
        {R"(name="startwave0")", R"(name="startwave2")", "map0.xml:20: event list [startwave2] is never run"},
        {R"(name="startwave0")", R"(name="startwave0hard")", ""},
        {R"(name="startwave0")", R"(name="onboss")", "map0.xml:20: event list [onboss] is never run"},
        {R"(property="shake")", R"(property="shaek")", "map0.xml:20: unknown property [shaek]"},
        {"<setproperty ", "<setproprty ", "map0.xml:20: unknown event type [setproprty]"},
        {R"(<place x="400" y="400"/>)", R"(<place x="400" y="400" actve="yes"/>)",
         "map0.xml:17: unknown attribute [actve] of [place]"},
        {R"(<creep name="creep_flyer")", R"(<creep nmae="creep_flyer")",
         "map0.xml:24: unknown attribute [nmae] of [creep]"},
        {R"(<place x="400" y="400"/>)", R"(<place x="400px" y="400"/>)",
         "map0.xml:17: attribute [x] of [place]: [400px] is not a finite number"},
        {R"(<route name="1" type="sky">)", R"(<route name="0" type="sky">)",
         "map0.xml:9: duplicate route index 0 (first at line 4); this one is dropped"},
        {R"(<route name="1" type="sky">)", R"(<route name="2" type="sky">)",
         "map0.xml:9: route named 2 stands at position 1"},
        {R"(<route name="1" type="sky">)", R"(<route name="1" type="air">)",
         "map0.xml:9: attribute [type] of [route]: [air] is not one of earth, sky, sea, any"},
        {R"(<waves_hard><wave count="2" defaultname="creep_runner" defaultdelay="1" defaultscore="5" defaulthealthrate="1"/></waves_hard>)",
         "", "map0.xml:1: level has no [waves_hard] for the hard mode"},
        {"<tree x", "<oak x",
         "map0.xml:28: decoration [oak] has no description [ini/maps/animations/oak.xml]"},
        {"RotateBy[1,5]", "Wobble[1]", "map0.xml:28: action [Wobble[1]] builds no action"},
        {R"(<wave count="2" defaultname="creep_runner" defaultdelay="1" defaultscore="5" defaulthealthrate="1"/></waves_hard>)",
         R"(<wave count="2" defaultname="creep_runner" defaultdelay="1" defaulthealthrate="1"/></waves_hard>)",
         "map0.xml:26: a wave with [count] needs defaultname"},
        {R"(<wave defaulthealthrate="1"><creep name="creep_flyer" routeindex="1" delay="1"/></wave>)",
         "<wave/>", "map0.xml:24: wave makes no creep"},
        {R"(<wave defaulthealthrate="1"><creep name="creep_flyer" routeindex="1" delay="1"/></wave>)",
         R"(<wave defaulthealthrate="-1"><creep name="creep_flyer" routeindex="1" delay="1"/></wave>)",
         "map0.xml:24: health rate [-1.000] is not above 0; the game reads it as 1"},
        {R"(<wave defaulthealthrate="1"><creep name="creep_flyer" routeindex="1" delay="1"/></wave>)",
         R"(<wave defaulthealthrate="1"><creep name="creep_flyer" routeindex="1" delay="1" score="-3"/></wave>)",
         "map0.xml:24: attribute [score] of [creep]: [-3] is below 0"},
        {"    </towerplaces>\n", "\n", "map0.xml:29: cannot parse"},
    };
    // Overwrites the same level file in each round, so a case is checked without the faults of the
    // earlier ones.
    for (const Case& c : cases) {
        write("ini/maps/map0.xml", level(c.from, c.to));
        const auto lines = check();
        // The empty case needs its own comparison. An empty fragment occurs in every line, so
        // has() would be true for a level with problems and false for a clean one.
        if (*c.expected == 0) {
            EXPECT_EQ(joined(lines), "") << c.to;
        } else {
            // Looks for the expected line among the others, since one edit may cause several
            // problems: a creep whose name attribute is misspelt has an unknown attribute and also
            // lacks its name. The whole output goes into the failure message.
            EXPECT_TRUE(has(lines, std::string("ini/maps/") + c.expected)) << c.expected << "\ngot:\n"
                                                                           << joined(lines);
        }
    }
}

TEST_F(ContentCheckTest, NodeDescriptionsAreCheckedByTheirType) {
    write("ini/samples/panel.xml", R"(<node type="sprite" image="images/maps/decor/tree.png">
  <children>
    <node type="sprite" imag="images/maps/decor/tree.png"/>
    <node type="sprite" image="images/none.png"/>
    <node type="label" font="fonts/none.fnt" text="x"/>
    <label type="label"/>
  </children>
  <events>
    <list name="show"><runevent event="show"/><runevent event="hide"/><jump/></list>
  </events>
</node>
)");
    const auto lines = check();
    EXPECT_TRUE(has(lines, "ini/samples/panel.xml:3: unknown property [imag] for a node of type [sprite]"))
        << joined(lines);
    EXPECT_TRUE(has(lines, "ini/samples/panel.xml:4: missing picture [images/none.png]"));
    EXPECT_TRUE(has(lines, "ini/samples/panel.xml:5: missing font [fonts/none.fnt]"));
    EXPECT_TRUE(has(lines, "ini/samples/panel.xml:6: element [label] is not read"));
    EXPECT_TRUE(has(lines, "ini/samples/panel.xml:9: runevent names undefined event list [hide]"));
    EXPECT_TRUE(has(lines, "ini/samples/panel.xml:9: unknown event type [jump]"));
    // The list [show] runs itself by name. That list is defined in this description, so only
    // [hide] may be reported.
    EXPECT_FALSE(has(lines, "[show]"));
    // Six faults were planted, so a seventh line would be a false alarm that the checks above
    // cannot see.
    EXPECT_EQ(lines.size(), 6u) << joined(lines);
}

// Covers files whose elements have no check of their own for these attributes: the odd attribute
// of the level entry and the path of the sound element pass without a word. Being well formed is
// still required of them.
TEST_F(ContentCheckTest, FilesOfOtherKindsAreSkippedButMustParse) {
    // The entry [level_1] is there because the fixture has map0.xml: once ini/levels.xml exists, a
    // campaign level without its entry is a problem.
    write("ini/levels.xml", R"(<levels><level_1 gold="1" whatever="2"/></levels>)");
    write("ini/sounds.xml", R"(<sounds><sound name="x" path="audio/none.mp3"/></sounds>)");
    write("lang/lang.xml", "<plist><dict>\n<key>a</key>\n<string>b</dict></plist>");
    const auto lines = check();
    // ASSERT stops the test when the count is wrong, after printing what was found. Just one line
    // is expected from the three files.
    ASSERT_EQ(lines.size(), 1u) << joined(lines);
    EXPECT_TRUE(has(lines, "lang/lang.xml:3: cannot parse"));
}

// Covers the two shop tables by line. An item without a cost counts as 0, so [frost] is named as
// one that no shop sells; [barricade] has a bad default and a bad cost and gives two lines, which
// makes five in all with the two of the parameter table.
TEST_F(ContentCheckTest, ShopTablesAreCheckedByTheirFormatAndItemsNoShopSellsAreNamed) {
    write("ini/bonusitems.xml",
          "<bonusitems>\n<mine default=\"1\" cost=\"120\"/>\n<frost default=\"2\"/>\n"
          "<barricade default=\"x\" cost=\"-5\"/>\n</bonusitems>");
    write("ini/shop/default_params.xml",
          "<params>\n<param name=\"free_gold\" value=\"5\"/>\n<param name=\"free_gems\" value=\"1\"/>\n"
          "<param name=\"gift_fuel\" value=\"lots\"/>\n</params>");
    const auto lines = check();
    for (const char* expected : {
             "ini/bonusitems.xml:3: item [frost] costs [0]: below 1 no shop sells it",
             "ini/bonusitems.xml:4: attribute [default] of [barricade]: [x] is not an integer",
             "ini/bonusitems.xml:4: item [barricade] costs [-5]",
             "ini/shop/default_params.xml:3: [free_gems] is no shop amount",
             "ini/shop/default_params.xml:4: attribute [value] of [param]: [lots] is not an integer",
         })
        EXPECT_TRUE(has(lines, expected)) << expected << "\n" << joined(lines);
    // Also shows that the good rows, [mine] and [free_gold], stay silent.
    EXPECT_EQ(lines.size(), 5u) << joined(lines);
}

// The roster serves only while there is no description under ini/units/. Writing the first one
// switches the source of unit names, so the runner becomes unknown although the roster still lists
// it.
TEST_F(ContentCheckTest, UnitDescriptionsReplaceTheRosterOnceTheyExist) {
    write("ini/units/creep_flyer.xml", R"(<unit unitlayer="sky"/>)");
    auto lines = check();
    EXPECT_TRUE(has(lines, "map0.xml:23: unknown unit [creep_runner]")) << joined(lines);
    EXPECT_EQ(lines.size(), 3u) << joined(lines);  // the three waves that name it

    // With both units described, the names are known again. The flyer's layer now comes from its
    // description too: the roster says sky, which has a route, while the description says sea,
    // which has none, so the one remaining line proves which of them was read.
    write("ini/units/creep_runner.xml", "<unit/>");
    write("ini/units/creep_flyer.xml", R"(<unit unitlayer="sea"/>)");
    lines = check();
    EXPECT_EQ(joined(lines), "ini/maps/map0.xml:24: no route of layer [sea] for creep [creep_flyer]\n");
}

TEST_F(ContentCheckTest, RuneventOnTheFieldNeedsTheFieldsList) {
    write("ini/maps/map0.xml", level(R"(<setproperty property="shake" value="2"/>)",
                                     R"(<runevent event="boom"/><runevent event="bang"/>)"));
    EXPECT_EQ(joined(check()), "");  // the field's own lists are not described: not known
    // Defines [boom] but not [bang]. From now on the field's lists are known, and only the missing
    // one may be reported.
    write("ini/gamescene/gamelayer.xml", R"(<layer><events><list name="boom"/></events></layer>)");
    EXPECT_EQ(joined(check()), "ini/maps/map0.xml:20: runevent names undefined event list [bang]\n");
}

// A "runevent:" callback runs a list of the nearest node being loaded that answers it (a layer),
// whatever nodes with lists of their own stand between.
TEST_F(ContentCheckTest, RuneventCallbacksNeedTheListOfTheirLayer) {
    // Gives a layer its lists through a template: the case that uses it defines no [shared] of its
    // own and must still be clean.
    write("ini/samples/lists.xml", R"(<node type="layerext"><events><list name="shared"/></events></node>)");
    struct Case {
        const char* description;  // ini/samples/screen.xml
        const char* expected;     // every line
    };
    const Case cases[] = {
        {R"(<layer type="layerext">
  <children><node type="menu"><children>
    <node type="menuitem" callback="runevent:play"/>
  </children></node></children>
</layer>)",
         "ini/samples/screen.xml:3: callback names undefined event list [play]\n"},
        {R"(<layer type="layerext">
  <children><node type="menu"><children>
    <node type="menuitem" callback="runevent:play"/>
  </children></node></children>
  <events><list name="play"/></events>
</layer>)",
         ""},
        // The template's lists are the layer's too.
        {R"(<layer type="layerext" template="ini/samples/lists.xml">
  <children><node type="menu"><children>
    <node type="menuitem" callback="runevent:shared"/>
    <node type="menuitem" callback="close"/>
  </children></node></children>
</layer>)",
         ""},
        // A sprite with lists does not answer callbacks: the layer above it does.
        {R"(<layer type="layerext">
  <children><node type="spriteext">
    <children><node type="menu"><children>
      <node type="menuitem" callback="runevent:play"/>
    </children></node></children>
    <events><list name="play"/></events>
  </node></children>
</layer>)",
         "ini/samples/screen.xml:4: callback names undefined event list [play]\n"},
        // The inner layer is the nearer one.
        {R"(<layer type="layerext">
  <children><node type="layerext">
    <children><node type="menu"><children>
      <node type="menuitem" callback="runevent:play"/>
    </children></node></children>
  </node></children>
  <events><list name="play"/></events>
</layer>)",
         "ini/samples/screen.xml:4: callback names undefined event list [play]\n"},
        // Scroll menu items too.
        {R"(<layer type="layerext">
  <children><node type="scrollmenu"><items>
    <item type="menuitem" callback="runevent:pick"/>
  </items></node></children>
</layer>)",
         "ini/samples/screen.xml:3: callback names undefined event list [pick]\n"},
        // A root of no type is the code's node: its lists are the ones.
        {R"(<layer>
  <children><node type="menu"><children>
    <node type="menuitem" callback="runevent:play"/>
    <node type="menuitem" callback="runevent:stop"/>
  </children></node></children>
  <events><list name="play"/></events>
</layer>)",
         "ini/samples/screen.xml:4: callback names undefined event list [stop]\n"},
        // Not known here: a button description on its own, names or lists from macros.
        {R"(<node type="menuitem" callback="runevent:play"/>)", ""},
        {R"(<layer type="layerext">
  <children><node type="menu"><children>
    <node type="menuitem" callback="runevent:##list##"/>
  </children></node></children>
</layer>)",
         ""},
        {R"(<layer type="layerext">
  <children><node type="menu"><children>
    <node type="menuitem" callback="runevent:play"/>
  </children></node></children>
  <events><list name="##list##"/></events>
</layer>)",
         ""},
    };
    // Compares the complete output, so a case also fails on a line it does not expect, such as a
    // complaint about the nodes around the menu item.
    for (const Case& c : cases) {
        write("ini/samples/screen.xml", c.description);
        EXPECT_EQ(joined(check()), c.expected) << c.description;
    }
}

// A "runevent" with a target runs the list of the node the path finds from the lists' owner.
TEST_F(ContentCheckTest, TargetedRuneventNeedsTheTargetsList) {
    // PATH and LIST are places to fill in. The runevent belongs to a list of [panel], so paths
    // start there: "." is the panel with [show], ".." is the layer with [open], "../panel" comes
    // back to the panel, and "icon" is its child, a sprite that cannot have lists.
    const std::string screen = R"(<layer type="layerext">
  <children><node type="spriteext" name="panel">
    <children><node type="sprite" name="icon"/></children>
    <events><list name="show"><runevent target="PATH" event="LIST"/></list></events>
  </node></children>
  <events><list name="open"/></events>
</layer>)";
    struct Case {
        const char* path;
        const char* list;
        const char* expected;
    };
    // Three results are told apart: a target found with the list, a target found without it, and a
    // target that cannot be resolved within the description. The last gives no problem, because
    // code may supply the node.
    const Case cases[] = {
        {".", "show", ""},
        {"..", "open", ""},
        {"..", "close", "ini/samples/screen.xml:4: runevent names undefined event list [close] of [..]\n"},
        {"../panel", "hide",
         "ini/samples/screen.xml:4: runevent names undefined event list [hide] of [../panel]\n"},
        {"icon", "show",
         "ini/samples/screen.xml:4: runevent target [icon] is a node of type [sprite], which has no event "
         "lists\n"},
        // Out of what the description shows: not known here.
        {"../..", "any", ""},
        {"/menu", "any", ""},
        {"missing", "any", ""},
    };
    for (const Case& c : cases) {
        std::string text = screen;
        // The path goes in first, and the search for LIST is then made in the changed text. That
        // works because none of the paths contains LIST in capitals; the [list] tags are lower
        // case and are not found. Both words have four letters, hence the 4.
        text.replace(text.find("PATH"), 4, c.path);
        text.replace(text.find("LIST"), 4, c.list);
        write("ini/samples/screen.xml", text);
        EXPECT_EQ(joined(check()), c.expected) << c.path << " " << c.list;
    }
}

// Compares the packs with each other by their keys. The steps build on one another: equal packs, a
// key missing in [ru], a key missing in [en], and a pack file that is gone.
TEST_F(ContentCheckTest, LanguagePacksHaveTheSameKeys) {
    const auto pack = [](std::initializer_list<const char*> keys) {
        std::string text = "<plist>\n<dict>\n";
        for (const char* key : keys)
            text += std::string("<key>") + key + "</key><string>" + key + "</string>\n";
        return text + "</dict>\n</plist>\n";
    };
    write("lang/lang.xml", R"(<lang>
  <languages default="en">
    <pack en="lang/en.plist"/>
    <pack ru="lang/ru.plist"/>
  </languages>
</lang>)");
    write("lang/en.plist", pack({"title", "hint"}));
    write("lang/ru.plist", pack({"title", "hint"}));
    // Uses the keys in two ways: as the whole text, and between single # signs inside a longer
    // one. The double ## marks a macro that nothing here defines, so its text is unknown and must
    // not be reported as a missing key.
    write("ini/samples/panel.xml", R"(<node type="node">
  <children>
    <node type="label" text="title"/>
    <node type="label" text="#hint#: #title#"/>
    <node type="label" text="##caption##"/>
  </children>
</node>)");
    EXPECT_EQ(joined(check()), "");

    write("lang/ru.plist", pack({"title"}));
    EXPECT_EQ(joined(check()),
              "lang/ru.plist:2: pack [ru] lacks key [hint] that pack [en] has (the text at "
              "ini/samples/panel.xml:4)\n");

    // The comparison goes both ways: here the default pack is the one that lacks a key. No
    // description uses [extra], so the line ends without a place.
    write("lang/ru.plist", pack({"title", "hint", "extra"}));
    EXPECT_EQ(joined(check()), "lang/en.plist:2: pack [en] lacks key [extra] that pack [ru] has\n");

    // A pack that cannot be read gives one line in all, instead of one for each key that it then
    // lacks.
    remove("lang/ru.plist");
    EXPECT_EQ(joined(check()), "lang/lang.xml:4: pack [ru] [lang/ru.plist] gives no texts\n");
}

// The checker puts the folder and extension macros of a sound entry together into a path and looks
// for that file. A sound may be named by an element's text or by an entry's value, and both forms
// are covered.
TEST_F(ContentCheckTest, SoundFilesExist) {
    // These two files settle what the macros must give: ##sound_dir##Click##sound_ext## becomes
    // audio/sound/Click.mp3, and the music macros lead to audio/music/map.mp3.
    write("audio/sound/Click.mp3", "sound");
    write("audio/music/map.mp3", "music");
    struct Case {
        const char* entry;
        const char* expected;
    };
    // In the second of the failing cases map.mp3 does exist, but under audio/music/. Joined with
    // the sound folder it becomes audio/sound/map.mp3, so the mix of macros is found. The volume
    // is plain text that names no file and passes.
    const Case cases[] = {
        {"<sound_click>##sound_dir##Click##sound_ext##</sound_click>", ""},
        {"<music_map>##music_dir##map##music_ext##</music_map>", ""},
        {R"(<entry name="sound_other" value="##sound_dir##Click##sound_ext##"/>)", ""},
        {"<volume>0.5</volume>", ""},
        {"<sound_click>##sound_dir##Clik##sound_ext##</sound_click>",
         "ini/sounds.xml:2: sound [sound_click] names missing file [audio/sound/Clik.mp3]\n"},
        {"<music_map>##sound_dir##map##music_ext##</music_map>",
         "ini/sounds.xml:2: sound [music_map] names missing file [audio/sound/map.mp3]\n"},
        {R"(<entry name="sound_other" value="audio/none.ogg"/>)",
         "ini/sounds.xml:2: sound [sound_other] names missing file [audio/none.ogg]\n"},
    };
    for (const Case& c : cases) {
        // The entry starts on the second line of the file, hence the 2 in the expected problems.
        write("ini/sounds.xml", std::string("<sounds>\n  ") + c.entry + "\n</sounds>\n");
        EXPECT_EQ(joined(check()), c.expected) << c.entry;
    }
}

// Level entries count from 1 and map files from 0: map0.xml needs [level_1] and map2.xml needs
// [level_3]. The copy named online_1.xml is no campaign level, so no entry is asked of it.
TEST_F(ContentCheckTest, EveryCampaignLevelHasItsEconomy) {
    write("ini/maps/map1.xml", kLevel);
    write("ini/maps/map2.xml", kLevel);
    write("ini/maps/online_1.xml", kLevel);
    // The added campaign levels need pictures of their own, numbered one above the map. Without
    // them the exact comparisons below would fail on missing pictures.
    write("images/maps/map2.jpg", "picture");
    write("images/maps/map3.jpg", "picture");
    struct Case {
        const char* entries;
        const char* expected;
    };
    const Case cases[] = {
        {"<level_1/><level_2/><level_3/>", ""},
        {"<level_1/><level_2/><level_3/><level_4/>", ""},
        {"<level_1/><level_2/>",
         "ini/levels.xml:1: no [level_3] for ini/maps/map2.xml: its end shows \"Sorry, I have not award for "
         "level\"\n"},
        {"<level_1/>\n<level_3/>",
         "ini/levels.xml:1: no [level_2] for ini/maps/map1.xml: its end shows \"Sorry, I have not award for "
         "level\"\n"
         "ini/levels.xml:2: [level_3] of ini/maps/map2.xml is not read: the levels stop at the missing "
         "[level_2]\n"},
    };
    for (const Case& c : cases) {
        write("ini/levels.xml", std::string("<levels>") + c.entries + "</levels>");
        EXPECT_EQ(joined(check()), c.expected) << c.entries;
    }
}

// The command itself, as ./test.sh runs it on the shipped content.
TEST_F(ContentCheckTest, CommandPrintsProblemsAndFailsOnThem) {
    // Runs the command on root in a shell, collects what it prints in out and returns its exit
    // status. The error stream is dropped unless the caller passes another redirection. A command
    // that cannot be started, or that ends by a signal, gives -1, which none of the expectations
    // accept.
    const auto run = [&](std::string& out, const char* errors = " 2>/dev/null") {
        out.clear();
        FILE* pipe = popen((std::string(CONTENTCHECK_COMMAND) + " " + root.string() + errors).c_str(), "r");
        if (!pipe) return -1;
        // A line longer than the buffer arrives in several pieces; they are appended as they come,
        // so the text is whole again.
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        // Waits for the command to end and gives a wait status, not an exit code, so it has to be
        // taken apart with the macros below.
        const int status = pclose(pipe);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    std::string out;
    EXPECT_EQ(run(out), 0);
    // The four files are the level, the roster and the two decoration descriptions; the pictures
    // are not counted. The summary is seen here although errors are dropped, because it goes to
    // the standard output when there are no problems.
    EXPECT_EQ(out, "4 files, 0 problems\n");
    write("ini/maps/map0.xml", level(R"(<left><p x="0" y="516"/><p x="1000" y="516"/></left>)", ""));
    EXPECT_EQ(run(out), 1);
    // The summary has moved to the error stream, which this run drops, so only the problem is
    // left.
    EXPECT_EQ(out, "ini/maps/map0.xml:4: route 0 has no [left] line\n");
    // What was checked follows the problems, on the error stream; one problem is "1 problem".
    EXPECT_EQ(run(out, " 2>&1"), 1);
    // Both streams share one pipe here, so their order can be compared. It holds because main()
    // flushes the standard output before it writes the summary: output to a pipe is buffered, and
    // without the flush the summary could arrive ahead of the problems.
    EXPECT_EQ(out, "ini/maps/map0.xml:4: route 0 has no [left] line\n4 files, 1 problem\n");
}

// A frame named directly, through a macro of the description, or in a template the description
// parametrises must be in an atlas the content ships.
TEST_F(ContentCheckTest, AtlasFramesMustExist) {
    // Makes one frame known. It is addressed as ui::button.png, with the atlas name before the
    // colons and the frame name after them.
    write("images/ui/ui.atlas",
          R"(<atlas image="ui.png"><frame name="button.png" x="0" y="0" w="8" h="8"/></atlas>)");
    // The template leaves its picture to whoever includes it. Checked on its own it gives no
    // problem, because ##badge## has no value there.
    write("ini/parts/badge.xml", R"(<node type="sprite" image="##badge##"/>)");
    struct Case {
        const char* description;
        const char* expected;
    };
    // A macro is replaced before the picture is looked up, and one that has no value is left alone
    // as unknown. In the last case the wrong frame is reported at the description that supplies
    // the value, with the template named in addition, since the template itself is not at fault.
    const Case cases[] = {
        {R"(<node type="sprite" image="ui::button.png"/>)", ""},
        {R"(<node type="sprite" image="ui::cellX.png"/>)",
         "ini/panel.xml:1: missing picture [ui::cellX.png]\n"},
        {R"(<node type="sprite" image="##pic##"><macroses><m name="pic" value="ui::cellX.png"/></macroses></node>)",
         "ini/panel.xml:1: missing picture [ui::cellX.png]\n"},
        {R"(<node type="sprite" image="##unknown##"/>)", ""},
        {R"(<node template="ini/parts/badge.xml"><macroses><m name="badge" value="ui::cellY.png"/></macroses></node>)",
         "ini/panel.xml:1: missing picture [ui::cellY.png] (in template [ini/parts/badge.xml])\n"},
    };
    for (const Case& c : cases) {
        write("ini/panel.xml", c.description);
        EXPECT_EQ(joined(check()), c.expected) << c.description;
    }
}

// A node type of the test's own: the checker knows its property from its declaration alone.
class Gauge : public eng::Node {
public:
    // Makes the node through the engine's own helper, which gives the factory a way to build the
    // type once the test has booked it.
    static sx::IntrusivePtr<Gauge> create() { return eng::createWithInit<Gauge>(); }
};
// The declaration is a global, so it is made before the tests run. It says that the type extends
// "node" and has one property, a number from 0 to 1.
const sx::schema::NodeDeclaration<Gauge> kGauge("test/gauge", "node",
                                                [](sx::schema::NodeBuilder<Gauge>& type) {
                                                    // The setter does nothing: the checker judges the
                                                    // text by the declared kind and range. The name and
                                                    // the number 192 are used again when the test books
                                                    // the property with the XML loader, so change both
                                                    // places together.
                                                    type.property("gaugelevel", 192, sx::schema::Kind::Float,
                                                                  [](Gauge&, std::string_view) {})
                                                        .range(0, 1);
                                                });

TEST_F(ContentCheckTest, ADeclaredPropertyIsKnownToTheChecker) {
    // The factory is shared by the whole process. When the tests are repeated in one run the type
    // may be there already, so it is booked only if it is not.
    if (!sx::Factory::shared().isBooked("testgauge")) sx::Factory::shared().book<Gauge>("testgauge");
    sx::xmlLoader::bookProperty("gaugelevel", 192);
    // Takes the declaration apart: 0.5 lies in the range, "nan" fails as a number before any range
    // applies, 2 is above the upper end, and the shortened name [gauge] is unknown to the type.
    const std::pair<const char*, const char*> cases[] = {
        {R"(<node type="testgauge" gaugelevel="0.5"/>)", ""},
        {R"(<node type="testgauge" gaugelevel="nan"/>)",
         "ini/panel.xml:1: property [gaugelevel]: [nan] is not a finite number\n"},
        {R"(<node type="testgauge" gaugelevel="2"/>)",
         "ini/panel.xml:1: property [gaugelevel]: [2] is above 1\n"},
        {R"(<node type="testgauge" gauge="2"/>)",
         "ini/panel.xml:1: unknown property [gauge] for a node of type [testgauge]\n"},
    };
    for (const auto& [description, expected] : cases) {
        write("ini/panel.xml", description);
        EXPECT_EQ(joined(check()), expected) << description;
    }
}

// Covers two kinds of loop, templates that include each other and declared types that are each
// other's base. The checker must come to an end on both and print the chain up to the name that
// comes round again.
TEST_F(ContentCheckTest, LoopsAreNamedAsTheirChain) {
    write("ini/a.xml", R"(<node template="ini/b.xml"/>)");
    write("ini/b.xml", R"(<node template="ini/a.xml"/>)");
    // Two made-up types, each with the other as its base. Declarations have no file, so the
    // problem is placed at "(declarations):0".
    sx::schema::declare("test/loop_a", "test/loop_b");
    sx::schema::declare("test/loop_b", "test/loop_a");
    const auto lines = check();
    // Declares the type again without a base, which breaks the loop. Declarations outlive the
    // test, so this is done right after the run and before the expectations; left in place, the
    // loop would show up in the exact comparisons of other tests.
    sx::schema::declare("test/loop_b");
    EXPECT_TRUE(
        has(lines, "ini/a.xml:1: template [ini/b.xml] includes itself: ini/b.xml -> ini/a.xml -> ini/b.xml"))
        << joined(lines);
    EXPECT_TRUE(
        has(lines,
            "(declarations):0: base types of [test/loop_a] loop: test/loop_a -> test/loop_b -> test/loop_a"))
        << joined(lines);
}

// Numbers a level cannot mean, refused by the game's reading, are reported by the checker.
TEST_F(ContentCheckTest, ImpossibleNumbersInALevel) {
    // Goes together with expected[] by position, so a case added here needs its line there at the
    // same index. The start score is the lowest 32-bit integer: it still reads as a number and is
    // refused for being below 0. The words "nan" and "inf" are accepted by common number parsers,
    // so they need a refusal of their own.
    const std::pair<const char*, const char*> cases[] = {
        {R"(healths="20")", R"(healths="-5")"},
        {R"(startscore="100")", R"(startscore="-2147483648")"},
        {R"(<p x="0" y="500"/>)", R"(<p x="nan" y="500"/>)"},
        {R"(<p x="0" y="500"/>)", R"(<p x="inf" y="500"/>)"},
    };
    const char* const expected[] = {
        "map0.xml:2: attribute [healths] of [normal]: [-5] is below 0",
        "map0.xml:2: attribute [startscore] of [normal]: [-2147483648] is below 0",
        "map0.xml:5: attribute [x] of [p]: [nan] is not a finite number",
        "map0.xml:5: attribute [x] of [p]: [inf] is not a finite number"};
    // The bound comes from cases alone; a shorter expected[] would be read past its end.
    for (size_t i = 0; i < std::size(cases); ++i) {
        write("ini/maps/map0.xml", level(cases[i].first, cases[i].second));
        const auto lines = check();
        EXPECT_TRUE(has(lines, std::string("ini/maps/") + expected[i])) << expected[i] << "\n"
                                                                        << joined(lines);
    }
}

// Hostile content is read without a crash, and what repeats is summarised.
TEST_F(ContentCheckTest, HostileContentIsReadSafely) {
    // Each round opens four elements, so the text nests about 80,000 deep against the limit of 64.
    // Code that descends by recursion without a limit could run out of stack on it.
    std::string deep = "<node type=\"nodeext\">";
    for (int i = 0; i < 20000; ++i) deep += "<events><list name=\"e\"><createnode><node type=\"nodeext\">";
    for (int i = 0; i < 20000; ++i) deep += "</node></createnode></list></events>";
    deep += "</node>";
    write("ini/deep.xml", deep);
    // Puts 3000 places on one spot, so that each overlaps all the others. Reported pair by pair
    // that would be 3000 * 2999 / 2, about 4.5 million lines.
    std::string places;
    for (int i = 0; i < 3000; ++i) places += "<place x=\"700\" y=\"200\"/>\n";
    write("ini/maps/map0.xml", level(R"(<place x="400" y="400"/>)", places));
    write("ini/maps/map1.xml",
          level(R"(name="startwave0")", "name=\"startwave" + std::string(300000, '9') + "\""));
    // The number in the file name is itself too large for 32 bits, so reading the level's number
    // from the name must cope with that as well.
    write("ini/maps/map99999999999.xml", "<level/>");
    const auto lines = check();
    EXPECT_TRUE(has(lines, "ini/deep.xml:1: elements nested deeper than 64 are not checked")) << lines.size();
    // The name in this problem is 300,000 digits long, so the failure message is cut to its first
    // 2000 characters.
    EXPECT_TRUE(has(lines, "ini/maps/map1.xml:20: event list [startwave999"))
        << joined(lines).substr(0, 2000);
    EXPECT_TRUE(has(lines, "more places after this one")) << lines.size();
    // Leaves room for about one line for each place and some for the other files, far below the
    // number of pairs. It fails if the summary of repeated overlaps stops working.
    EXPECT_LT(lines.size(), 3100u);
}

}  // namespace

namespace {

// The flyer gives no layer itself and its template gives sea, for which the level has no route.
// The problem can appear only if the template was followed; the template's file name plays no
// part.
TEST_F(ContentCheckTest, AUnitTakesItsLayerFromItsTemplates) {
    write("ini/units/creep_runner.xml", "<unit/>");
    write("ini/units/sky_base.xml", R"(<unit unitlayer="sea"/>)");
    write("ini/units/creep_flyer.xml", R"(<unit template="ini/units/sky_base.xml"/>)");
    EXPECT_TRUE(has(check(), "no route of layer [sea] for creep [creep_flyer]"));
}

TEST_F(ContentCheckTest, UnitDescriptionsAreCheckedByTheirFormatMachineAndEvents) {
    // Needed because descriptions under ini/units/ replace the roster: without it the level's
    // runner would be an unknown unit.
    write("ini/units/creep_runner.xml", "<unit/>");
    // Leads into a loop without being part of it: loop_a and loop_b include each other. The chain
    // that is reported starts at this file and ends where loop_a comes up for the second time.
    write("ini/units/creep_flyer.xml", R"(<unit unitlayer="sky" template="ini/units/loop_a.xml"/>)");
    write("ini/units/loop_a.xml", R"(<unit template="ini/units/loop_b.xml"/>)");
    write("ini/units/loop_b.xml", R"(<unit template="ini/units/loop_a.xml"/>)");
    write("ini/units/broken.xml", R"(<unit lifecost="-1" speed="3" unitlayer="ground">
  <machine_unit start_state="flying">
    <transitions><sleep move="move"/><walk move="move"/><move jump="stop"/><stop die="grave"/></transitions>
  </machine_unit>
  <effects><positive fireResist="0"/></effects>
  <events><list name="on_move"/><list name="on_fly"/><list name="on_rotate90"/></events>
  <children><node type="sprite" name="body" image="creeps::nothing.png"/></children>
</unit>)");
    const auto lines = check();
    const std::vector<std::string> expected = {
        "unit templates loop: ini/units/creep_flyer.xml -> ini/units/loop_a.xml -> ini/units/loop_b.xml -> "
        "ini/units/loop_a.xml",
        "broken.xml:1: attribute [lifecost] of [unit]: [-1] is below 0",
        "broken.xml:1: unknown attribute [speed] of [unit]",
        "broken.xml:1: attribute [unitlayer] of [unit]: [ground]",
        "broken.xml:2: attribute [start_state] of [machine_unit]: [flying]",
        "broken.xml:3: transition from unknown state [walk]",
        "broken.xml:3: unknown event [jump]",
        "broken.xml:3: transition to unknown state [grave]",
        "broken.xml:5: attribute [fireResist] of [positive]: [0]",
        "broken.xml:6: event list [on_fly] is never run by a unit",
        "broken.xml:7: picture [creeps::nothing.png] is in no atlas",
    };
    for (const std::string& fragment : expected)
        EXPECT_TRUE(has(lines, fragment)) << fragment << "\n" << joined(lines);
    // An event name with an angle behind on_rotate is one a unit does run, unlike [on_fly] in the
    // same list.
    EXPECT_FALSE(has(lines, "on_rotate90")) << joined(lines);
    // The flyer's layer comes from its own attribute, ahead of its templates: no route problem.
    EXPECT_FALSE(has(lines, "no route of layer")) << joined(lines);
    EXPECT_FALSE(has(lines, "on_move")) << joined(lines);
}

}  // namespace

// Checks the tower table and a bullet together, since both are needed for a clean result. A case
// changes one of the two and keeps the other good, except where only the table matters.
TEST_F(ContentCheckTest, TowerTablesAndBulletsThatBreakTheEconomyOrCannotLandAreReported) {
    // Level 1 of the gun says that there are two levels, so gun2.xml is written as well and the
    // good table has two prices, "10,20". This string hides the fixture's level() within the test.
    const std::string level = R"(<gun name="gun" unittype="tower" maxlevel="2"/>)";
    const std::string flight = R"(<machine_unit start_state="readyfire"/>)";
    struct Case {
        const char* what;
        std::string table;
        std::string bullet;    // attributes of ini/units/shot.xml
        const char* expected;  // "" when clean
    };
    // A table with a price for each of the gun's two levels, a sell rate below 1 and a default
    // kind that the table contains. Cases about the bullet use it unchanged.
    const std::string good =
        R"(<towers default_playable="gun"><tower name="gun"><cost value="10,20"/><sell value="0.6"/></tower></towers>)";
    // The limits are tested at their edge: a radius or velocity of 0 is refused because it must be
    // above 0, and a flight of exactly 0.2 is refused because it must be longer. The parabolic
    // case has no velocity, and a kind in the table is looked up by its first level, so [ray] asks
    // for ray1.xml.
    const Case cases[] = {
        {"a clean table and bullet", good, R"(velocity="300" radius="8")", ""},
        {"a sell rate above 1 makes money",
         R"(<towers><tower name="gun"><cost value="10,20"/><sell value="1.5"/></tower></towers>)",
         R"(velocity="300" radius="8")", "ini/towers.xml:1: sell rate 1.5 of [gun] is above 1"},
        {"a line bullet that cannot move", good, R"(velocity="0" radius="8")",
         "ini/units/shot.xml:1: a line bullet needs a velocity above 0"},
        {"a bullet without a radius", good, R"(velocity="300" radius="0")",
         "ini/units/shot.xml:1: a bullet needs a radius above 0"},
        {"a flight of 0.2 s", good, R"(trajectory="parabolic" parabolic_duration="0.2" radius="8")",
         "ini/units/shot.xml:1: parabolic_duration 0.2 is 0.2 or less"},
        {"a trajectory that is neither", good, R"(trajectory="curve" velocity="300" radius="8")",
         "ini/units/shot.xml:1: attribute [trajectory]"},
        {"a level missing",
         R"(<towers><tower name="gun"><cost value="10,20,30"/></tower><tower name="ray"/></towers>)",
         R"(velocity="300" radius="8")",
         "ini/towers.xml:1: tower kind [ray] has no level description [ini/units/ray1.xml]"},
        {"a default playable kind not in the table",
         R"(<towers default_playable="ray"><tower name="gun"><cost value="10,20"/></tower></towers>)",
         R"(velocity="300" radius="8")", "default playable tower [ray] is no kind of the table"},
    };
    // Once ini/units/ exists, the level's creeps need descriptions there.
    write("ini/units/creep_runner.xml", "<unit/>");
    write("ini/units/creep_flyer.xml", R"(<unit unitlayer="sky"/>)");
    write("ini/units/gun1.xml", level);
    write("ini/units/gun2.xml", R"(<gun name="gun" unittype="tower"/>)");
    for (const Case& c : cases) {
        // Adds the case's description to the failures below, as the edits themselves would be hard
        // to tell apart in the output.
        SCOPED_TRACE(c.what);
        write("ini/towers.xml", c.table);
        write("ini/units/shot.xml", "<bullet " + c.bullet + ">" + flight + "</bullet>");
        const auto lines = check();
        // A clean case compares the whole output; the others look for their line only, because one
        // fault may bring further problems with it.
        if (*c.expected == 0)
            EXPECT_EQ(joined(lines), "");
        else
            EXPECT_TRUE(has(lines, c.expected)) << c.expected << "\ngot:\n" << joined(lines);
    }
}
