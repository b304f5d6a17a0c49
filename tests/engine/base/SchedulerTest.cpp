/*
 * Drives a scheduler frame by frame and checks when its timers and per-frame updates fire, and
 * with what argument. The fixture numbers the frames, and recordInto stores each firing with the
 * number of the frame it happened in. A table covers the arithmetic of interval, repeat count and
 * delay. The other tests cover keys and targets, changes made from inside callbacks, priorities,
 * pausing and time scale.
 */
#include "engine/base/Scheduler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using eng::Scheduler;

namespace {

// Distinct addresses to stand for targets.
int targetA, targetB, targetC;

// One firing: the frame it fell in and the time handed to the callback.
struct Fire {
    int frame;
    float arg;
    // Comparing floats exactly works because the tests use times that binary fractions represent
    // without rounding.
    bool operator==(const Fire& o) const { return frame == o.frame && arg == o.arg; }
};

// Lets a failed comparison print readable firings instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Fire& f) {
    return os << "{frame " << f.frame << ", " << f.arg << "}";
}

class SchedulerTest : public ::testing::Test {
protected:
    // Runs frames of dt, counting them from 1.
    void run(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // Raised before the update, so a callback sees the number of the frame it runs in.
            ++frame;
            scheduler.update(dt);
        }
    }
    Scheduler::Callback recordInto(std::vector<Fire>& out) {
        // The callback refers to the fixture and to `out`, so the vector must live as long as the
        // timer can fire. The frame number is read at the time of firing.
        return [this, &out](float arg) { out.push_back({frame, arg}); };
    }

    Scheduler scheduler;
    int frame = 0;
};

// Times chosen as binary fractions so that the sums are exact.
struct TimerCase {
    const char* name;
    float interval;
    // Firings after the first one: 2 gives three in total, and 0 gives a single one.
    unsigned repeat;
    // Stands in for the first interval when it is not zero: a delay of 1 with an interval of 0.5
    // fires at 1, 1.5 and 2 seconds.
    float delay;
    float dt;
    int frames;
    std::vector<Fire> expected;
};

class TimerFiring : public SchedulerTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(TimerFiring, FiresWhenItsTimeHasCome) {
    const TimerCase& c = GetParam();
    std::vector<Fire> fires;
    // The callback receives the interval or delay that has elapsed, not the frame time; only a
    // timer with neither gets dt itself.
    scheduler.schedule(recordInto(fires), &targetA, c.interval, c.repeat, c.delay, false, "t");
    run(c.dt, c.frames);
    EXPECT_EQ(fires, c.expected);
}

constexpr unsigned kForever = Scheduler::kRepeatForever;

INSTANTIATE_TEST_SUITE_P(
    Scheduler, TimerFiring,
    ::testing::Values(
        TimerCase{"OnceAfterDelay", 0, 0, 0.5f, 0.25f, 6, {{2, 0.5f}}},
        TimerCase{"OnceWithoutDelayFiresNextFrame", 0, 0, 0, 0.25f, 3, {{1, 0.25f}}},
        TimerCase{
            "IntervalZeroEveryFrameWithDt", 0, kForever, 0, 0.25f, 3, {{1, 0.25f}, {2, 0.25f}, {3, 0.25f}}},
        TimerCase{"RepeatTwoFiresThreeTimes", 0.5f, 2, 0, 0.25f, 10, {{2, 0.5f}, {4, 0.5f}, {6, 0.5f}}},
        TimerCase{"DelayThenInterval", 0.5f, kForever, 1.0f, 0.25f, 8, {{4, 1.0f}, {6, 0.5f}, {8, 0.5f}}},
        TimerCase{"LongFrameCatchesUp",
                  0.25f,
                  kForever,
                  0,
                  1.0f,
                  1,
                  {{1, 0.25f}, {1, 0.25f}, {1, 0.25f}, {1, 0.25f}}},
        TimerCase{"CatchUpStopsAtRepeatCount", 0.25f, 1, 0, 1.0f, 2, {{1, 0.25f}, {1, 0.25f}}},
        TimerCase{"LongFrameCatchesUpPastDelay",
                  0.25f,
                  kForever,
                  0.5f,
                  1.0f,
                  1,
                  {{1, 0.5f}, {1, 0.25f}, {1, 0.25f}}},
        TimerCase{"LeftoverTimeCarriesOver",
                  0.75f,
                  kForever,
                  0,
                  0.5f,
                  6,
                  {{2, 0.75f}, {3, 0.75f}, {5, 0.75f}, {6, 0.75f}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchedulerTest, ReschedulingAKeyReplacesTheTimerAndRestartsItsTime) {
    std::vector<Fire> old, fresh;
    scheduler.schedule(recordInto(old), &targetA, 1.0f, false, "k");
    run(0.75f);
    scheduler.schedule(recordInto(fresh), &targetA, 1.0f, false, "k");
    EXPECT_EQ(scheduler.timerCount(), 1u);
    // With the old 0.75 still counted this frame would reach 1.25 and fire. The new timer stands
    // at 0.5 and needs one more frame to reach 1.0.
    run(0.5f);
    EXPECT_TRUE(fresh.empty());
    run(0.5f);
    EXPECT_TRUE(old.empty());
    EXPECT_EQ(fresh, (std::vector<Fire>{{3, 1.0f}}));
}

TEST_F(SchedulerTest, KeysBelongToTheirTarget) {
    std::vector<Fire> a, b;
    scheduler.schedule(recordInto(a), &targetA, 0, false, "k");
    scheduler.schedule(recordInto(b), &targetB, 0, false, "k");
    EXPECT_TRUE(scheduler.isScheduled("k", &targetA));
    EXPECT_FALSE(scheduler.isScheduled("other", &targetA));
    EXPECT_FALSE(scheduler.isScheduled("k", &targetC));

    // A timer is found by target and key together, so the same key on targetB must survive.
    scheduler.unschedule("k", &targetA);
    EXPECT_FALSE(scheduler.isScheduled("k", &targetA));
    EXPECT_TRUE(scheduler.isScheduled("k", &targetB));
    run(0.25f);
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(b.size(), 1u);
}

TEST_F(SchedulerTest, UnscheduleAllForTargetTakesTimersAndUpdate) {
    int updates = 0;
    std::vector<Fire> kept;
    scheduler.scheduleUpdate(&targetA, 0, false, [&](float) { ++updates; });
    scheduler.schedule([](float) {}, &targetA, 0, false, "one");
    scheduler.schedule([](float) {}, &targetA, 0, false, "two");
    scheduler.schedule(recordInto(kept), &targetB, 0, false, "one");

    // Removes both timers and the update of this target in one call; the equally named timer of
    // targetB is the one left.
    scheduler.unscheduleAllForTarget(&targetA);
    EXPECT_FALSE(scheduler.isUpdateScheduled(&targetA));
    EXPECT_FALSE(scheduler.isScheduled("one", &targetA));
    EXPECT_EQ(scheduler.timerCount(), 1u);
    run(0.25f);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(kept.size(), 1u);
}

TEST_F(SchedulerTest, UnschedulingOutsideAFrameLetsGoOfTheCallbackAtOnce) {
    auto captured = std::make_shared<int>(0);
    scheduler.schedule([captured](float) {}, &targetA, 0, false, "k");
    scheduler.scheduleUpdate(&targetB, 0, false, [captured](float) {});
    // One owner is the local variable, and each of the two callbacks holds a copy.
    EXPECT_EQ(captured.use_count(), 3);
    scheduler.unschedule("k", &targetA);
    scheduler.unscheduleUpdate(&targetB);
    // No frame has run in between, so the scheduler may not put off destroying the callbacks until
    // its next update. Whatever a callback owns is released with it.
    EXPECT_EQ(captured.use_count(), 1);
}

TEST_F(SchedulerTest, ATimerMayRemoveItself) {
    int fired = 0;
    scheduler.schedule(
        [&](float) {
            ++fired;
            // The timer goes away in the middle of its own catch-up, so the three firings still
            // due in this frame must be dropped.
            scheduler.unschedule("self", &targetA);
        },
        &targetA, 0.25f, false, "self");
    run(1.0f);  // would catch up four times
    run(1.0f);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(scheduler.isScheduled("self", &targetA));
}

TEST_F(SchedulerTest, ATimerMayRemoveAnotherTargetsTimerBeforeItFires) {
    std::vector<Fire> victim;
    // Relies on the killer, scheduled first, running ahead of the victim in the same frame; the
    // other way round the victim would fire once.
    scheduler.schedule([&](float) { scheduler.unscheduleAllForTarget(&targetB); }, &targetA, 0, false,
                       "killer");
    scheduler.schedule(recordInto(victim), &targetB, 0, false, "victim");
    run(0.25f, 2);
    EXPECT_TRUE(victim.empty());
}

TEST_F(SchedulerTest, ATimerMadeInsideACallbackCountsFromTheNextFrame) {
    std::vector<Fire> fromTimer, fromUpdate;
    scheduler.scheduleOnce(
        [&](float) { scheduler.schedule(recordInto(fromTimer), &targetB, 0, false, "new"); }, &targetA, 0,
        "maker");
    scheduler.scheduleUpdate(&targetC, 0, false, [&](float) {
        // Limited to the first frame, since scheduling the key again in later frames would replace
        // the timer each time.
        if (frame == 1) scheduler.schedule(recordInto(fromUpdate), &targetC, 0, false, "new");
    });
    run(0.25f, 3);
    // Both timers are made during frame 1 and have no interval, yet their first firing is in frame
    // 2, whether a timer or an update made them.
    EXPECT_EQ(fromTimer, (std::vector<Fire>{{2, 0.25f}, {3, 0.25f}}));
    EXPECT_EQ(fromUpdate, (std::vector<Fire>{{2, 0.25f}, {3, 0.25f}}));
}

TEST_F(SchedulerTest, UpdatesRunByPriorityThenOrderOfScheduling) {
    std::vector<std::string> order;
    auto note = [&](const char* name) { return [&order, name](float) { order.push_back(name); }; };
    static int t[5];
    scheduler.scheduleUpdate(&t[0], 5, false, note("p5"));
    scheduler.scheduleUpdate(&t[1], 0, false, note("p0 first"));
    scheduler.scheduleUpdate(&t[2], -1, false, note("p-1"));
    scheduler.scheduleUpdate(&t[3], 0, false, note("p0 second"));
    scheduler.scheduleUpdate(&t[4], Scheduler::kSystemPriority, false, note("system"));
    run(0.25f);
    // Lower numbers run first and equal ones keep their scheduling order; the system priority
    // comes before even a negative one.
    EXPECT_EQ(order, (std::vector<std::string>{"system", "p-1", "p0 first", "p0 second", "p5"}));
}

TEST_F(SchedulerTest, UpdatesAddedOrRemovedInsideAnUpdate) {
    std::vector<std::string> order;
    scheduler.scheduleUpdate(&targetA, 0, false, [&](float) {
        order.push_back("a");
        if (frame == 1) {
            // The removed update is due later in this same frame and must not run any more.
            scheduler.unscheduleUpdate(&targetB);
            // Priority -1 would come before the update now running, so this one has missed its
            // turn and starts in frame 2, ahead of "a".
            scheduler.scheduleUpdate(&targetC, -1, false, [&](float) { order.push_back("c"); });
        }
    });
    scheduler.scheduleUpdate(&targetB, 1, false, [&](float) { order.push_back("b"); });
    run(0.25f, 2);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "c", "a"}));
}

TEST_F(SchedulerTest, APausedTargetGetsNothingAndItsTimeStandsStill) {
    int updates = 0;
    std::vector<Fire> fires;
    scheduler.scheduleUpdate(&targetA, 0, false, [&](float) { ++updates; });
    scheduler.schedule(recordInto(fires), &targetA, 1.0f, false, "t");
    run(0.75f);
    scheduler.pauseTarget(&targetA);
    EXPECT_TRUE(scheduler.isTargetPaused(&targetA));
    run(10.0f);
    scheduler.resumeTarget(&targetA);
    run(0.25f);
    EXPECT_EQ(updates, 2);
    // The ten seconds spent paused are not made up: 0.75 before and 0.25 after give exactly 1.0 in
    // frame 3. The update ran in frames 1 and 3 only.
    EXPECT_EQ(fires, (std::vector<Fire>{{3, 1.0f}}));
}

TEST_F(SchedulerTest, WhatIsScheduledOnAPausedTargetStartsPaused) {
    int updates = 0;
    std::vector<Fire> fires;
    // Nothing is scheduled for this target yet, so the pause has to be remembered for the target
    // itself.
    scheduler.pauseTarget(&targetA);
    scheduler.scheduleUpdate(&targetA, 0, false, [&](float) { ++updates; });
    scheduler.schedule(recordInto(fires), &targetA, 0, false, "t");
    run(0.25f);
    EXPECT_EQ(updates, 0);
    EXPECT_TRUE(fires.empty());
    scheduler.resumeTarget(&targetA);
    run(0.25f);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(fires.size(), 1u);
}

TEST_F(SchedulerTest, TimeScaleScalesGameTime) {
    float seen = 0;
    std::vector<Fire> fires;
    scheduler.setTimeScale(2);
    scheduler.scheduleUpdate(&targetA, 0, false, [&](float dt) { seen = dt; });
    scheduler.schedule(recordInto(fires), &targetA, 1.0f, false, "t");
    run(0.5f);
    // A real frame of 0.5 at scale 2 is 1.0 of game time, which also completes the timer's
    // interval.
    EXPECT_FLOAT_EQ(seen, 1.0f);
    EXPECT_EQ(fires.size(), 1u);

    // A negative scale is held at 0, so game time can stop but not run backwards.
    scheduler.setTimeScale(-3);
    EXPECT_EQ(scheduler.getTimeScale(), 0);
    run(0.5f);
    // The value was 1.0 before, so this also shows that updates still run at scale 0, with a dt of
    // 0.
    EXPECT_EQ(seen, 0);
}

TEST_F(SchedulerTest, UnscheduleAllClearsEverythingIncludingPauses) {
    scheduler.pauseTarget(&targetA);
    scheduler.schedule([](float) {}, &targetA, 0, false, "t");
    scheduler.scheduleUpdate(&targetB, 0, false, [](float) {});
    scheduler.unscheduleAll();
    EXPECT_EQ(scheduler.timerCount(), 0u);
    EXPECT_FALSE(scheduler.isUpdateScheduled(&targetB));
    // Were the pause to stay, anything scheduled for this target later would start paused.
    EXPECT_FALSE(scheduler.isTargetPaused(&targetA));
}

}  // namespace
