/*
 * Exercises the schema library through its public calls: declaring types by name, judging single
 * values, reading and validating XML elements, and looking up node properties along a base chain.
 * The fixture declares its three types again before each test and collects log lines in a vector,
 * so tests can compare the exact wording. Declared types live in state shared between tests, which
 * is why later lookups need only the name and why tests that need other shapes add types under
 * names of their own.
 */
#include "sx/schema/Schema.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "sx/schema/NodeSchema.h"

namespace {

using sx::schema::Kind;

// A base, a type that overrides one entry and adds its own, and a child type.
void declareFixture() {
    // The calls after attribute() refine the attribute named last: the minimum and the fallback
    // belong to count, while x has neither.
    sx::schema::declare("test/base")
        .attribute("x", Kind::Float)
        .attribute("count", Kind::Int)
        .atLeast(0)
        .fallback("1")
        .child("part", "test/part");
    // Redeclaring count replaces the inherited entry for this type alone: -7 is refused as below
    // 2, not below 0, and the base keeps its fallback of 1.
    sx::schema::declare("test/derived", "test/base")
        .attribute("count", Kind::Int)
        .range(2, 5)
        .fallback("3")
        .attribute("kind", Kind::Word)
        .words({"a", "b"})
        .required()
        .attribute("tags", Kind::WordList)
        .words({"tesla", "hero"});
    sx::schema::declare("test/part").attribute("y", Kind::Float);
}

class SchemaTest : public ::testing::Test {
protected:
    void SetUp() override {
        declareFixture();
        // Installed after the declarations, so anything logged while declaring is not in lines and
        // the counts in the tests cover the test body alone.
        eng::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    // The sink captures this, and gtest destroys the fixture after each test; leaving it installed
    // would let a later log line write into a dead vector.
    void TearDown() override { eng::setLogSink({}); }
    std::vector<std::string> lines;
};

TEST_F(SchemaTest, TypeInheritsItsBaseAndOverridesByName) {
    const sx::schema::Type* derived = sx::schema::find("test/derived");
    ASSERT_NE(derived, nullptr);
    EXPECT_TRUE(derived->derivesFrom("test/base"));
    EXPECT_FALSE(sx::schema::find("test/base")->derivesFrom("test/derived"));
    ASSERT_NE(derived->find("x"), nullptr);
    EXPECT_EQ(derived->find("count")->fallback, "3");
    EXPECT_EQ(sx::schema::find("test/base")->find("count")->fallback, "1");
    EXPECT_EQ(derived->find("kind")->kind, Kind::Word);
    EXPECT_EQ(derived->find("nothing"), nullptr);
    // The child slot is declared on the base, so this also covers inheritance of children; the
    // result is the very object the registry returns.
    EXPECT_EQ(derived->childType("part"), sx::schema::find("test/part"));
    EXPECT_EQ(derived->childType("whole"), nullptr);
    // The four are x, count, kind and tags: the overridden count appears once, not once per level.
    EXPECT_EQ(derived->entries().size(), 4u);
}

TEST_F(SchemaTest, ValuesOfEachKind) {
    struct Case {
        Kind kind;
        const char* value;
        bool fine;
    };
    // The integer rows mark the 32-bit limits: 2147483648 is one too many, while -2147483648 just
    // fits. Spaces around a number are accepted but trailing letters are not. A float may be
    // written with dots between two numbers, and the part after the dots is checked too, so 1..x
    // fails. An add: part needs a point before it.
    const Case cases[] = {
        {Kind::Int, "12", true},
        {Kind::Int, " -3 ", true},
        {Kind::Int, "12px", false},
        {Kind::Int, "", false},
        {Kind::Int, "99999999999999999999", false},
        {Kind::Int, "2147483648", false},
        {Kind::Int, "-2147483648", true},
        {Kind::Float, "0.5", true},
        {Kind::Float, "1..2", true},
        {Kind::Float, "1e3", true},
        {Kind::Float, "nan", false},
        {Kind::Float, "inf", false},
        {Kind::Float, "1e999", false},
        {Kind::Float, "1..x", false},
        {Kind::Bool, "yes", true},
        {Kind::Bool, "False", true},
        {Kind::Bool, "1", false},
        {Kind::Point, "10x20", true},
        {Kind::Point, "frame:0.5x0.5", true},
        {Kind::Point, "right:top:-1x2add:3x4", true},
        {Kind::Point, "10", false},
        {Kind::Point, "add:1x1", false},
        {Kind::Point, "nanx1", false},
        {Kind::Rect, "0x0,10x10", true},
        {Kind::Rect, "0x0", false},
        {Kind::Colour, "FF00FF", true},
        {Kind::Colour, "FF00FF80", true},
        {Kind::Colour, "red", false},
        {Kind::Text, "anything", true},
    };
    for (const Case& c : cases) {
        // A fresh entry with nothing but its kind set, so no declared range or word list decides
        // the outcome.
        sx::schema::Entry entry;
        entry.kind = c.kind;
        EXPECT_EQ(sx::schema::problem(entry, c.value).empty(), c.fine)
            << sx::schema::kindName(c.kind) << " [" << c.value << "]";
    }
}

TEST_F(SchemaTest, RangesAndWords) {
    const sx::schema::Type& derived = *sx::schema::find("test/derived");
    struct Case {
        const char* entry;
        const char* value;
        const char* problem;
    };
    // An empty problem means the value is accepted. For a word list the message names the
    // offending word, laser, and not the whole value.
    const Case cases[] = {
        {"count", "4", ""},
        {"count", "1", "is below 2"},
        {"count", "6", "is above 5"},
        {"kind", "b", ""},
        {"kind", "c", "is not one of a, b"},
        {"tags", "tesla, hero", ""},
        {"tags", "tesla,laser", "holds [laser], which is not one of tesla, hero"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sx::schema::problem(*derived.find(c.entry), c.value), c.problem)
            << c.entry << "=" << c.value;
}

TEST_F(SchemaTest, ReaderLogsARefusedValueAndUsesTheDefault) {
    pugi::xml_document doc;
    doc.load_string(R"(<level count="-7" kind="a" tags=" tesla , hero " x="nan"/>)");
    // The last argument is the path that prefixes each logged line.
    const sx::schema::Reader read("test/derived", doc.first_child(), "maps/one.xml");
    EXPECT_EQ(read.integer("count"), 3);
    // One line, although x is bad as well: a value is checked when it is read, not when the reader
    // is built. The assertion stops the test here because lines[0] needs an element.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "[maps/one.xml] attribute [count] of [level]: [-7] is below 2; using [3]");
    EXPECT_EQ(read.words("tags"), (std::vector<std::string>{"tesla", "hero"}));
    EXPECT_EQ(read.text("kind"), "a");
    // The refused nan has no declared fallback to give way to, so the result is zero.
    EXPECT_EQ(read.number("x"), 0.0f);
    EXPECT_NE(lines.back().find("[x] of [level]: [nan] is not a finite number"), std::string::npos);
}

TEST_F(SchemaTest, ValidateReportsEachProblemWhereItLies) {
    pugi::xml_document doc;
    // The first part produces no message although its y is not a number; the second, with z, does.
    doc.load_string(R"(<level count="9" odd="1"><part y="##m##"/><part y="z"/><whole/></level>)");
    std::vector<std::string> found;
    sx::schema::Validation validation;
    validation.report = [&](const pugi::xml_node& where, const std::string& message) {
        found.push_back(std::string(where.name()) + ": " + message);
    };
    sx::schema::validate(*sx::schema::find("test/derived"), doc.first_child(), validation);
    // The order is part of the expectation: attributes as written, then missing required ones,
    // then child elements in document order.
    EXPECT_EQ(found, (std::vector<std::string>{
                         "level: attribute [count] of [level]: [9] is above 5",
                         "level: unknown attribute [odd] of [level]",
                         "level: [level] needs the attribute [kind]",
                         "part: attribute [y] of [part]: [z] is not a finite number",
                         "whole: unknown element [whole] in [level]",
                     }));
}

TEST_F(SchemaTest, ValidateStopsAtADepthCap) {
    sx::schema::declare("test/nest").attribute("v", Kind::Int).child("n", "test/nest");
    std::string text;
    // Far deeper than the cap of 64, so a walk that followed every level would risk exhausting the
    // stack. The elements form a single chain, hence one message.
    for (int i = 0; i < 100000; ++i) text += "<n>";
    for (int i = 0; i < 100000; ++i) text += "</n>";
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(text.c_str()));
    std::vector<std::string> found;
    sx::schema::validate(
        *sx::schema::find("test/nest"), doc.first_child(),
        {[&](const pugi::xml_node&, const std::string& message) { found.push_back(message); }, {}});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], "elements nested deeper than 64 are not checked");
}

TEST_F(SchemaTest, BaseLoopIsNamedAsItsChain) {
    // Each base is named before it is declared, the last one closing the loop, so declare() has to
    // accept a base it does not know yet.
    sx::schema::declare("test/a", "test/b");
    sx::schema::declare("test/b", "test/c");
    sx::schema::declare("test/c", "test/a").attribute("v", Kind::Int);
    EXPECT_EQ(sx::schema::baseLoop("test/a"), "test/a -> test/b -> test/c -> test/a");
    EXPECT_EQ(sx::schema::baseLoop("test/derived"), "");
    // Lookups stop where the chain loops.
    EXPECT_NE(sx::schema::find("test/a")->find("v"), nullptr);
    // A name that no type declares is the case that would circle for ever without the stop; v is
    // found on the third type before the chain repeats.
    EXPECT_EQ(sx::schema::find("test/a")->find("none"), nullptr);
}

class Plain : public eng::Node {
public:
    // Records which setter ran last: 1 or 2 for the base's v and w, 3 or 30 for the override of v.
    int value = 0;
};
class Fancy : public Plain {};

TEST_F(SchemaTest, NodePropertiesComeFromTheMostDerivedType) {
    sx::schema::NodeDeclaration<Plain> plain("test/plain", "", [](sx::schema::NodeBuilder<Plain>& type) {
        type.property("v", 901, Kind::Int, [](Plain& node, std::string_view) { node.value = 1; });
        type.property("w", 902, Kind::Int, [](Plain& node, std::string_view) { node.value = 2; });
    });
    sx::schema::NodeDeclaration<Fancy> fancy(
        "test/fancy", "test/plain", [](sx::schema::NodeBuilder<Fancy>& type) {
            // A setter may take a third argument, the text as written, beside the value; the calls
            // below pass both, and 30 proves that the written text arrived.
            type.property("v", 901, Kind::Int, [](Fancy& node, std::string_view, std::string_view written) {
                node.value = written == "##m##" ? 30 : 3;
            });
        });
    auto a = eng::createWithInit<Plain>();
    auto b = eng::createWithInit<Fancy>();
    const sx::schema::NodeProperties& ofA = sx::schema::propertiesOf(*a);
    const sx::schema::NodeProperties& ofB = sx::schema::propertiesOf(*b);
    ASSERT_NE(ofA.find(901), nullptr);
    ASSERT_NE(ofB.find(902), nullptr);
    EXPECT_EQ(ofA.find(903), nullptr);
    (*ofB.find(901)->set)(*b, "1", "##m##");
    EXPECT_EQ(b->value, 30);
    (*ofB.find(902)->set)(*b, "1", "1");
    // Property 902 is declared on the base alone, so its two-argument setter runs here on a
    // derived node.
    EXPECT_EQ(b->value, 2);
    (*ofA.find(901)->set)(*a, "1", "1");
    EXPECT_EQ(a->value, 1);
    // The most derived type comes first, which is what lets its 901 win over the base's.
    EXPECT_EQ(ofB.types().front()->name(), "test/fancy");
    EXPECT_EQ(sx::schema::typesDeclaring(901), "test/fancy || test/plain");
}

}  // namespace
