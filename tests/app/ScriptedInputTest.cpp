// The host's --input: the script's text and what it feeds the engine's input dispatch.
#include "app/ScriptedInput.h"

#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/platform/View.h"
#include "support/EngineTest.h"

#include <vector>

namespace {

// Records what listeners hear while a script is fed to the view. Events thus take the whole way
// from script text through the view and dispatcher, and the tests compare readable strings, one
// for each frame.
class ScriptedInputTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A letterboxed window: design points must still land where they are drawn.
        director()->getView()->setFrameSize({1000, 1000});
        // The design area is scaled by 1000/1366, about 0.73, to 1000x562, which leaves bars of
        // some 219 above and below. A script that passed its points on unconverted would be heard
        // at other places.
        director()->getView()->setDesignResolutionSize(1366, 768, eng::ResolutionPolicy::ShowAll);
        auto touches = eng::EventListenerTouchOneByOne::create();
        touches->onTouchBegan = [this](eng::Touch* t, eng::Event*) {
            heard.push_back("began " + point(t->getLocation()));
            // Returning true claims the touch; without it the moved and ended callbacks below
            // would not hear the rest.
            return true;
        };
        touches->onTouchMoved = [this](eng::Touch* t, eng::Event*) {
            heard.push_back("moved " + point(t->getLocation()));
        };
        touches->onTouchEnded = [this](eng::Touch* t, eng::Event*) {
            heard.push_back("ended " + point(t->getLocation()));
        };
        auto mouse = eng::EventListenerMouse::create();
        mouse->onMouseScroll = [this](eng::EventMouse* e) {
            heard.push_back("wheel " + point(e->getLocation()) + " " + std::to_string(int(e->getScrollY())));
        };
        auto keys = eng::EventListenerKeyboard::create();
        // Only the release is recorded, so one key command gives one entry.
        keys->onKeyReleased = [this](eng::KeyCode k, eng::Event*) {
            heard.push_back("key " + std::to_string(int(k)));
        };
        auto* dispatcher = director()->getEventDispatcher();
        dispatcher->addEventListenerWithFixedPriority(touches.get(), 1);
        dispatcher->addEventListenerWithFixedPriority(mouse.get(), 1);
        dispatcher->addEventListenerWithFixedPriority(keys.get(), 1);
    }
    // Points come back through the window's scale and may be off by a tiny fraction. Rounding
    // keeps 682.9999 at 683, where a plain cast would give 682.
    static std::string point(eng::Vec2 p) {
        return std::to_string(static_cast<int>(std::lround(p.x))) + "," +
               std::to_string(static_cast<int>(std::lround(p.y)));
    }
    // Plays frames 0..last, recording what each frame delivered.
    std::vector<std::string> play(app::ScriptedInput& script, std::uint64_t last) {
        std::vector<std::string> frames;
        for (std::uint64_t f = 0; f <= last; ++f) {
            // Cleared before each feed, so an entry holds only its own frame's events.
            heard.clear();
            script.feed(f, *director()->getView());
            std::string all;
            // Several events of one frame are joined with "; ", and a frame without events gives
            // an empty string. The index in the result is the frame number, and last itself is
            // included.
            for (const auto& h : heard) all += (all.empty() ? "" : "; ") + h;
            frames.push_back(all);
        }
        return frames;
    }
    std::vector<std::string> heard;
};

TEST_F(ScriptedInputTest, EachCommandReachesTheListenersAtItsFrameInDesignPoints) {
    app::ScriptedInput script;
    std::string error;
    // The lines are out of order on purpose: frame 3 stands before frame 0, and the steps must
    // still play by frame. Comments, also after a command, and blank lines are skipped.
    ASSERT_TRUE(
        script.parse("# a demo\n"
                     "3 key BACK\n"
                     "0 tap 683 384   # the centre\n"
                     "\n"
                     "4 drag 100 100 200 300 2\n"
                     "7 wheel 10 20 -2\n",
                     error))
        << error;
    // A tap at frame 0 ends at frame 1. The drag from 100,100 to 200,300 over 2 frames begins at
    // 4, is halfway at 5 with 150,200, and arrives and ends at 6. The last entry, frame 8, shows
    // that nothing is left over.
    const std::vector<std::string> expected = {"began 683,384",
                                               "ended 683,384",
                                               "",
                                               "key " + std::to_string(int(eng::KeyCode::Back)),
                                               "began 100,100",
                                               "moved 150,200",
                                               "moved 200,300; ended 200,300",
                                               "wheel 10,20 -2",
                                               ""};
    EXPECT_EQ(play(script, 8), expected);
}

TEST_F(ScriptedInputTest, QuitStopsTheFeedAndScreenshotsAreAskedForTheirFrame) {
    app::ScriptedInput script;
    std::string error;
    // Here too the later frame is written first, so quit must wait for frame 2 and not cut off the
    // shot at frame 1.
    ASSERT_TRUE(script.parse("2 quit\n1 shot a.png\n", error)) << error;
    auto* view = director()->getView();
    // feed() returns true as long as the run should go on, and false at the frame of quit.
    EXPECT_TRUE(script.feed(0, *view));
    EXPECT_EQ(script.shotsAsked(), 0);
    EXPECT_TRUE(script.feed(1, *view));
    EXPECT_EQ(script.shotsAsked(), 1);
    EXPECT_FALSE(script.feed(2, *view));
}

TEST_F(ScriptedInputTest, ABadLineIsNamedAndNothingIsKept) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"tap 1 2", "line 1: a frame number first, not 'tap'"},
        {"0 tap 1 2\n5 tap 1", "line 2: cannot read"},
        {"0 tap 1 2 3", "line 1: cannot read"},
        {"0 drag 1 2 3 4 0", "line 1: cannot read"},
        {"0 jump 1 2", "line 1: cannot read"},
        {"-1 tap 1 2", "line 1: cannot read"},
        {"0 key NOSUCHKEY", "line 1: no key is called 'NOSUCHKEY'"},
        {"0 shot", "line 1: cannot read"},
        {"0 quit now", "line 1: cannot read"},
    };
    for (const auto& c : cases) {
        app::ScriptedInput script;
        std::string error;
        // A good script is loaded first, so that there is something a failed parse could damage.
        ASSERT_TRUE(script.parse("0 tap 5 5\n", error));
        EXPECT_FALSE(script.parse(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
        // One tap makes two steps, began and ended. Adding the valid first line of a bad script to
        // them would give 4.
        EXPECT_EQ(script.steps().size(), 2u) << c.text;  // the earlier script stays
    }
    app::ScriptedInput script;
    std::string error;
    EXPECT_FALSE(script.load(dataPath("no-such-script.txt"), error));
    // The message puts the path in brackets, so the user sees which file could not be read.
    EXPECT_NE(error.find("[" + dataPath("no-such-script.txt") + "]"), std::string::npos) << error;
}

}  // namespace
