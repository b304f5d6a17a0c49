// Action text: what each text builds, and what bad text gives.
#include "sx/Actions/ActionBuilder.h"

#include <functional>

#include "engine/actions/Actions.h"
#include "engine/sprite/Animate.h"
#include "sx/Actions/ActionText.h"
#include "sx/Actions/ActionTextParser.h"
#include "sx/common/Random.h"
#include "tests/sx/SxTest.h"

namespace {

using Check = std::function<bool(eng::Action*)>;

// The dynamic_cast also accepts classes derived from T, so this checks the kind of an action, not
// its exact class.
template <class T>
Check is() {
    return [](eng::Action* a) { return dynamic_cast<T*>(a) != nullptr; };
}

class ActionBuilderTest : public sxtest::SxTest {
protected:
    // An action without a finite length, such as RepeatForever, is not a FiniteTimeAction and
    // gives -1, which the tables use for endless.
    static float duration(eng::Action* action) {
        auto* finite = dynamic_cast<eng::FiniteTimeAction*>(action);
        return finite ? finite->getDuration() : -1;
    }
};

// The expected durations follow from the parts. A Sequence adds them (0.2 + 0.1 = 0.3), a Spawn
// takes the longest (0.3 against 0.1 + 0.2), a Repeat multiplies (0.5 x 3 = 1.5), and an easing
// keeps the length of the action it wraps. An unknown part adds nothing, so 1 + 1 remains 2.
TEST_F(ActionBuilderTest, TextsBuildTheirActions) {
    struct Case {
        const char* text;
        Check kind;
        float duration;  // -1: endless
    };
    const Case cases[] = {
        {"Sequence[ MoveBy[0.2, 10, 0],\n FadeOut[0.1] ]", is<eng::Sequence>(), 0.3f},
        {"Spawn[MoveBy[0.3,0,10],Sequence[DelayTime[0.1],FadeOut[0.2]]]", is<eng::Spawn>(), 0.3f},
        {"DelayTime[0.5]", is<eng::DelayTime>(), 0.5f},
        {"ScaleTo[0.4,1.1,1.1]", is<eng::ScaleTo>(), 0.4f},
        {"ScaleBy[0.4,2,2]", is<eng::ScaleBy>(), 0.4f},
        {"SkewTo[1,10,0]", is<eng::SkewTo>(), 1},
        {"SkewBy[1,0,10]", is<eng::SkewBy>(), 1},
        {"MoveTo[1,5,5]", is<eng::MoveTo>(), 1},
        {"RotateTo[2,90]", is<eng::RotateTo>(), 2},
        {"RotateBy[2,90]", is<eng::RotateBy>(), 2},
        {"JumpTo[1,0,0,10,2]", is<eng::JumpTo>(), 1},
        {"JumpBy[1,0,0,10,2]", is<eng::JumpBy>(), 1},
        {"Blink[1,3]", is<eng::Blink>(), 1},
        {"FadeTo[0.5,128]", is<eng::FadeTo>(), 0.5f},
        {"FadeIn[0.25]", is<eng::FadeIn>(), 0.25f},
        {"TintTo[1,255,0,0]", is<eng::TintTo>(), 1},
        {"TintBy[2,-10,20,30]", is<eng::TintBy>(), 2},
        {"Text[1,250,,]", is<sx::ActionText>(), 1},
        {"RepeatForever[RotateBy[1,360]]", is<eng::RepeatForever>(), -1},
        {"Repeat[ScaleTo[0.5,2,2],3]", is<eng::Repeat>(), 1.5f},
        {"EaseIn[MoveBy[0.3,0,-40],2]", is<eng::EaseIn>(), 0.3f},
        {"EaseOut[MoveBy[0.3,0,-40],2]", is<eng::EaseOut>(), 0.3f},
        {"EaseInOut[MoveBy[0.3,0,-40],2]", is<eng::EaseInOut>(), 0.3f},
        {"BounceIn[FadeIn[1]]", is<eng::EaseBounceIn>(), 1},
        {"BounceOut[FadeIn[1]]", is<eng::EaseBounceOut>(), 1},
        {"BounceInOut[FadeIn[1]]", is<eng::EaseBounceInOut>(), 1},
        {"BackIn[FadeIn[1]]", is<eng::EaseBackIn>(), 1},
        {"BackOut[FadeIn[1]]", is<eng::EaseBackOut>(), 1},
        {"BackInOut[FadeIn[1]]", is<eng::EaseBackInOut>(), 1},
        {"SineIn[FadeIn[1]]", is<eng::EaseSineIn>(), 1},
        {"SineOut[FadeIn[1]]", is<eng::EaseSineOut>(), 1},
        {"SineInOut[FadeIn[1]]", is<eng::EaseSineInOut>(), 1},
        {"Bezier[MoveBy[1,100,0],0,0.2,0.8,1]", is<eng::EaseBezier>(), 1},
        {"RemoveSelf", is<eng::RemoveSelf>(), 0},
        {"Show", is<eng::Show>(), 0},
        {"Hide", is<eng::Hide>(), 0},
        // The unknown part is skipped.
        {"Sequence[DelayTime[1],Wobble[2],FadeOut[1]]", is<eng::Sequence>(), 2},
        // Text after the closing bracket is not read.
        {"FadeOut[1]tail", is<eng::FadeOut>(), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto action = sx::xmlLoader::load_action(std::string(c.text));
        // Must be fatal, since the next lines use the action. It ends the whole test, so the cases
        // after it do not run.
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(c.kind(action.ptr()));
        // Lengths such as 0.2 + 0.1 are sums of rounded floats, hence a tolerance instead of
        // equality.
        EXPECT_NEAR(duration(action.ptr()), c.duration, 1e-5);
    }
}

TEST_F(ActionBuilderTest, BadTextGivesNoActionAndOneLine) {
    struct Case {
        const char* text;
        const char* line;
    };
    // The message depends on what is left inside the wrapper. An unknown inner action counts as
    // none, so the wrapper reports that it wraps no action. An endless inner action is named as
    // such by Repeat, while the easings call both it and an instant action like Show "not timed".
    const Case cases[] = {
        {"Jump[1,0,0,10,2]", "unknown action [Jump]"},
        {"RepeatForever[Wobble[1]]", "action [RepeatForever] wraps no action"},
        {"Repeat[Wobble[1],3]", "action [Repeat] wraps no action"},
        {"Repeat[RepeatForever[FadeIn[1]],3]", "action [Repeat] wraps an endless action"},
        {"EaseIn[Show,2]", "action [EaseIn] wraps an action that is not timed"},
        {"BounceOut[]", "action [BounceOut] wraps no action"},
        {"BackIn[Nothing]", "action [BackIn] wraps no action"},
        {"SineOut[RepeatForever[FadeIn[1]]]", "action [SineOut] wraps an action that is not timed"},
        {"Bezier[Wobble,0,0,1,1]", "action [Bezier] wraps no action"},
        {"Sequence[Wobble,Nothing]", "action [Sequence] has no part"},
        {"Spawn[]", "action [Spawn] has no part"},
        {"FadeOut[0.2", "has brackets that do not pair up"},
        {"Sequence[FadeOut[1],DelayTime[1]", "has brackets that do not pair up"},
        {"FadeOut[1]]", "has brackets that do not pair up"},
        {"]FadeOut[1][", "has brackets that do not pair up"},
        {"Animate[1,[indexes:nothing.png,1:3]]", "gives no frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Cleared for each case, or a line from an earlier text could satisfy the check below.
        logLines.clear();
        EXPECT_EQ(sx::xmlLoader::load_action(std::string(c.text)), nullptr);
        EXPECT_TRUE(logged(c.line)) << (logLines.empty() ? "no line" : logLines.front());
    }
    EXPECT_EQ(sx::xmlLoader::load_action(std::string("")), nullptr);
}

// A number beyond the float range, or a parameter left out, still builds the action (the number
// read as 0) and logs one line naming the action.
TEST_F(ActionBuilderTest, NumbersOutOfRangeAndMissingParametersAreDataErrors) {
    struct Case {
        const char* text;
        const char* line;
        float duration;
    };
    // A number out of range costs only itself. With 1e39 as its length, MoveBy lasts 0 and two
    // repeats still last 0, while a bad distance leaves the length of 1 alone. Two delays of 3e38
    // add up beyond the float range, so the largest float is expected as the length. "0x0" holds
    // no comma and counts as one parameter, which leaves JumpBy with four.
    const Case cases[] = {
        // Found by fuzzing: the repeat's length was endless, its cycle count not a number.
        {"Repeat[MoveBy[1e39,1,1],2]", "action [MoveBy]: number [1e39] is out of range; 0 taken", 0},
        {"MoveBy[1,-1e39,0]", "action [MoveBy]: number [-1e39] is out of range", 1},
        {"EaseIn[FadeIn[1],1e40]", "action [EaseIn]: number [1e40] is out of range", 1},
        {"Repeat[Sequence[DelayTime[3e38],DelayTime[3e38]],2]", "", 3.40282347e38f},
        // The main menu's creep once read as a move by 0,18 with no hop.
        {"JumpBy[1.2,0x0,18,2]", "action [JumpBy] takes 5 parameters, 4 given", 1.2f},
        {"MoveBy[1,5]", "action [MoveBy] takes 3 parameters, 2 given", 1},
        {"Text[1,250]", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        logLines.clear();
        auto action = sx::xmlLoader::load_action(std::string(c.text));
        ASSERT_NE(action, nullptr);
        EXPECT_FLOAT_EQ(duration(action.ptr()), c.duration);
        // An empty line in the table means the text must build without logging anything.
        if (*c.line) {
            EXPECT_TRUE(logged(c.line)) << (logLines.empty() ? "no line" : logLines.front());
            // The count matters as much as the text: one mistake in the data must not be reported
            // twice.
            EXPECT_EQ(logLines.size(), 1u);
        } else {
            EXPECT_TRUE(logLines.empty()) << logLines.front();
        }
    }
}

TEST_F(ActionBuilderTest, NestingBeyondTheLimitIsRefused) {
    std::string text = "FadeIn[1]";
    // Wraps from the inside out, giving 100 Sequences around one FadeIn. The whole text is
    // refused, not just its innermost part.
    for (int i = 0; i < 100; ++i) text = "Sequence[" + text + "]";
    EXPECT_EQ(sx::xmlLoader::load_action(text), nullptr);
    EXPECT_TRUE(logged("action text nested too deep"));
}

// The figures fit one budget of 100,000 cycles shared by all repeats of a text. Exactly 100,000
// passes without a line, and a larger count is cut to it. Two repeats of 60,000 in a Sequence ask
// for 120,000 together, so the first keeps its count and the text is still logged.
TEST_F(ActionBuilderTest, RepeatsAreCutToABudgetOfCycles) {
    struct Case {
        const char* text;
        unsigned outer;
        bool logs;
    };
    const Case cases[] = {
        {"Repeat[Show,100000]", 100000, false},
        {"Repeat[TintBy,803333333333]", 100000, true},
        {"Repeat[Repeat[Show,1000],1000]", 1000, true},
        {"Sequence[Repeat[Show,60000],Repeat[Show,60000]]", 60000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        logLines.clear();
        auto action = sx::xmlLoader::load_action(std::string(c.text));
        ASSERT_NE(action, nullptr);
        eng::Action* outer = action.ptr();
        // For a Sequence only the first repeat is measured; the cut to the second shows through
        // the log line alone.
        if (auto* sequence = dynamic_cast<eng::Sequence*>(outer)) outer = sequence->getAction(0);
        auto* repeat = dynamic_cast<eng::Repeat*>(outer);
        ASSERT_NE(repeat, nullptr);
        EXPECT_EQ(repeat->getTimes(), c.outer);
        EXPECT_EQ(logged("action [Repeat] repeats too often"), c.logs);
    }
    auto nested = sx::xmlLoader::load_action(std::string("Repeat[Repeat[Show,1000],1000]"));
    // The static_cast relies on the loop above, which has already shown that this same text builds
    // a Repeat.
    auto* inner = dynamic_cast<eng::Repeat*>(static_cast<eng::Repeat*>(nested.ptr())->getInnerAction());
    ASSERT_NE(inner, nullptr);
    // 100,000 less the 1,000 outer cycles leaves 99,000, and 99,000 / 1,000 gives each outer cycle
    // 99 inner ones.
    EXPECT_EQ(inner->getTimes(), 99u) << "1000 outer cycles leave 99,000 for the inner ones";
}

TEST_F(ActionBuilderTest, RangesAreDrawnWhenTheTextIsBuilt) {
    // A fixed seed gives the same draws on every run, so the check that the two differ cannot fail
    // by chance.
    sx::setRandomSeed(7);
    float first = 0, second = 0;
    for (float* d : {&first, &second}) {
        auto action = sx::xmlLoader::load_action(std::string("DelayTime[1..2]"));
        *d = duration(action.ptr());
        EXPECT_GE(*d, 1);
        EXPECT_LE(*d, 2);
    }
    EXPECT_NE(first, second);
    // A built action keeps its draw: its copies wait as long.
    auto action = sx::xmlLoader::load_action(std::string("DelayTime[1..2]"));
    // A copy that read the range again would draw a new length and almost surely differ.
    EXPECT_FLOAT_EQ(duration(action->clone().get()), duration(action.ptr()));
}

TEST_F(ActionBuilderTest, MacrosAreExpandedAfterTheWhitespaceGoes) {
    sx::macros::set("fade", "FadeOut[0.25]");
    sx::macros::set("t", "0.5");
    auto action = sx::xmlLoader::load_action(std::string("Sequence[ DelayTime[##t##], ##fade## ]"));
    // 0.5 + 0.25: the sum is right only if both macros were replaced, the one holding a bare
    // number and the one holding a whole action.
    EXPECT_FLOAT_EQ(duration(action.ptr()), 0.75f);
}

TEST_F(ActionBuilderTest, ParametersSplitOutsideBrackets) {
    // Only commas outside inner brackets separate parameters, so the seven commas here give three
    // parameters, the last one a bracketed list without a name.
    const sx::ActionTextParts parts = sx::parseActionText("Spawn[MoveBy[0.3,0,10],Sequence[A,B],[x,y]]");
    EXPECT_EQ(parts.name, "Spawn");
    ASSERT_EQ(parts.params.size(), 3u);
    EXPECT_EQ(parts.params[0], "MoveBy[0.3,0,10]");
    EXPECT_EQ(parts.params[1], "Sequence[A,B]");
    EXPECT_EQ(parts.params[2], "[x,y]");
    // A bare name still yields one parameter, so the count alone does not tell it from a text with
    // one parameter.
    EXPECT_EQ(sx::parseActionText("Show").params.size(), 1u);
    // Empty parameters count: "1", "2" and two empty ones make four.
    EXPECT_EQ(sx::parseActionText("Text[1,2,,]").params.size(), 4u);
}

TEST_F(ActionBuilderTest, BuiltActionsRunOnANode) {
    eng::Scene* scene = runScene();
    auto node = eng::Node::create();
    scene->addChild(node.get());
    node->runAction(
        sx::xmlLoader::load_action(std::string("Sequence[MoveBy[0.5,100,0],FadeTo[0.5,128]]")).ptr());
    // Four frames of 0.25 make up the full second of the sequence, so the move and then the fade
    // must both have finished.
    step(0.25f, 4);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
    EXPECT_EQ(node->getOpacity(), 128);
    // The Bezier easing takes the progress through its control values.
    auto eased = eng::Node::create();
    scene->addChild(eased.get());
    eased->runAction(sx::xmlLoader::load_action(std::string("Bezier[MoveBy[1,100,0],0,0,0,1]")).ptr());
    step(0.5f);
    step(0);
    // Halfway through, control values 0, 0, 0, 1 leave only the cubic term: 0.5 x 0.5 x 0.5 =
    // 0.125, which is 12.5 of the 100. Without the easing the node would be at 50.
    EXPECT_NEAR(eased->getPositionX(), 12.5f, 0.5f);
}

TEST_F(ActionBuilderTest, ActionsFromAFile) {
    auto action = sx::xmlLoader::load_action_from_file("sx/action.xml");
    ASSERT_NE(action, nullptr);
    // The length comes from the text in the data file, so the two must be changed together.
    EXPECT_FLOAT_EQ(duration(action.ptr()), 1.5f);
}

}  // namespace
