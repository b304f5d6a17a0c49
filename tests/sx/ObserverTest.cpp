/*
 * Exercises a list of callbacks keyed by integer ids: calling order, changes made during a
 * dispatch, a counted lock and assertions on misuse. Callbacks append to one shared record, so a
 * single string comparison shows who was called, in what order and with which value.
 */
#include "sx/Observer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/EngineTest.h"

namespace {

struct Owner {};
using Observer = sx::ObServer<Owner, std::function<void(int)>>;

class ObserverTest : public test::EngineTest {
protected:
    // A callback that appends "<id>:<value> " to the record.
    std::function<void(int)> recorder(int id) {
        return [this, id](int value) { record += std::to_string(id) + ":" + std::to_string(value) + " "; };
    }

    Observer observer;
    std::string record;
};

TEST_F(ObserverTest, CallsInIdOrderAndAddReplacesAnId) {
    observer.add(5, recorder(5));
    observer.add(1, recorder(1));
    observer.add(3, recorder(3));
    // Outside a dispatch, adding a taken id replaces its callback at once.
    observer.add(3, [this](int) { record += "new3 "; });
    observer.pushevent(7);
    EXPECT_EQ(record, "1:7 new3 5:7 ");
    observer.remove(1);
    // Removing an id that was not added does nothing.
    observer.remove(42);
    record.clear();
    observer.pushevent(8);
    EXPECT_EQ(record, "new3 5:8 ");
}

TEST_F(ObserverTest, ChangesDuringADispatchTakeEffectAfterIt) {
    observer.add(1, [this](int value) {
        record += "1 ";
        observer.remove(1);             // still called this time
        observer.add(2, recorder(2));   // not called this time
        observer.add(3, recorder(30));  // 3 is taken: the pending one is dropped
        observer.add(4, recorder(4));
        observer.remove(4);                     // added then removed: gone
        if (value == 0) observer.pushevent(1);  // nested: changes still wait
    });
    observer.add(3, recorder(3));
    observer.pushevent(0);
    // Callback 1 writes "1 " and pushes a nested event with value 1, in which it writes "1 " again
    // and 3 writes "3:1 ". The outer dispatch then goes on to "3:0 ".
    EXPECT_EQ(record, "1 1 3:1 3:0 ");
    record.clear();
    observer.pushevent(9);
    EXPECT_EQ(record, "2:9 3:9 ");
}

TEST_F(ObserverTest, LockedEventsAreDropped) {
    observer.add(1, recorder(1));
    observer.lock();
    observer.lock();
    observer.pushevent(1);
    // Locks are counted, so one unlock after two locks still leaves events blocked. Blocked events
    // are lost, not queued: 1 and 2 do not turn up later.
    observer.unlock();
    observer.pushevent(2);
    EXPECT_EQ(record, "");
    observer.unlock();
    observer.pushevent(3);
    EXPECT_EQ(record, "1:3 ");
}

TEST_F(ObserverTest, ProgrammingErrors) {
    try {
        observer.unlock();
        FAIL() << "no assertion";
    } catch (const test::AssertionFailure& e) {
        EXPECT_STREQ(e.what(), "_lockCounter >= 0");
    }
    // The counter stays balanced: a later lock still locks.
    observer.add(1, recorder(1));
    // Had the failed unlock left the counter at -1, this lock would only bring it back to 0 and
    // the event would get through.
    observer.lock();
    observer.pushevent(1);
    EXPECT_EQ(record, "");

    try {
        observer.add(2, nullptr);
        FAIL() << "no assertion";
    } catch (const test::AssertionFailure& e) {
        EXPECT_STREQ(e.what(), "function");
    }
}

}  // namespace
