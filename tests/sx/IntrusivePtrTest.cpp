/*
 * Checks a smart pointer for objects that carry their own reference count. The tests compare that
 * count after copies, assignments and resets, while a counter of live objects shows when the last
 * handle really destroys its object. They also cover null access, which must assert, and
 * conversion between base, derived and engine handles. The last test checks that a singleton is
 * created once.
 */
#include "sx/IntrusivePtr.h"

#include <gtest/gtest.h>

#include "support/EngineTest.h"
#include "sx/Singlton.h"

namespace {

// The live count goes up in the constructor and down in the destructor. The held handle lets one
// object own another, as the reset test needs.
struct Tracked : eng::Ref {
    static inline int alive = 0;
    Tracked() { ++alive; }
    ~Tracked() override { --alive; }
    sx::IntrusivePtr<Tracked> held;
};

struct Derived : Tracked {};

class IntrusivePtrTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The counter is static and would otherwise carry over what an earlier test left behind.
        Tracked::alive = 0;
    }
};

TEST_F(IntrusivePtrTest, HandlesShareOneReferenceEach) {
    {
        auto a = sx::make_intrusive<Tracked>();
        EXPECT_EQ(a->getReferenceCount(), 1);
        sx::IntrusivePtr<Tracked> b = a;
        EXPECT_EQ(a->getReferenceCount(), 2);
        sx::IntrusivePtr<Tracked> c;
        // Assigning from a plain pointer is sound here because the count lives in the object: c
        // joins the existing count and does not start a second one.
        c = a.ptr();
        EXPECT_EQ(a->getReferenceCount(), 3);
        b.reset();
        c = nullptr;
        EXPECT_EQ(a->getReferenceCount(), 1);
        EXPECT_EQ(Tracked::alive, 1);
    }
    EXPECT_EQ(Tracked::alive, 0);
}

TEST_F(IntrusivePtrTest, ResetRetainsTheNewObjectBeforeReleasingTheOld) {
    // The child lives only through its parent; moving the handle onto the child must not let the
    // parent's death take the child with it.
    auto handle = sx::make_intrusive<Tracked>();
    handle->held = sx::make_intrusive<Tracked>();
    Tracked* child = handle->held.ptr();
    // The child has to be retained first, which brings its count to 2. Releasing the parent then
    // destroys it along with its held handle, and the child is back at 1. In the opposite order
    // the child would die with its parent.
    handle.reset(child);
    EXPECT_EQ(handle.ptr(), child);
    EXPECT_EQ(Tracked::alive, 1);
    EXPECT_EQ(child->getReferenceCount(), 1);

    handle = handle.ptr();  // the same object: nothing happens
    EXPECT_EQ(child->getReferenceCount(), 1);
}

TEST_F(IntrusivePtrTest, DereferencingNullIsAProgrammingError) {
    sx::IntrusivePtr<Tracked> empty;
    EXPECT_EQ(empty.ptr(), nullptr);
    EXPECT_FALSE(empty);
    try {
        (void)empty->held;
        FAIL() << "no assertion";
    } catch (const test::AssertionFailure& e) {
        // The assertion's text is the failed condition itself.
        EXPECT_STREQ(e.what(), "_ptr");
    }
    EXPECT_THROW((void)*empty, test::AssertionFailure);
}

TEST_F(IntrusivePtrTest, ConvertsFromDerivedAndToAndFromEngineHandles) {
    sx::IntrusivePtr<Derived> derived = sx::make_intrusive<Derived>();
    sx::IntrusivePtr<Tracked> base = derived;
    EXPECT_EQ(base, derived.ptr());
    EXPECT_TRUE(base == static_cast<Tracked*>(derived.ptr()));
    EXPECT_TRUE(base != nullptr);

    eng::RefPtr<Tracked> engine = base;
    sx::IntrusivePtr<Tracked> back = engine;
    sx::IntrusivePtr<Tracked> moved = eng::makeRef<Derived>();
    EXPECT_EQ(back.ptr(), derived.ptr());
    // The four are derived, base, engine and back, all on one object. The object behind moved is a
    // separate one, and the temporary handle it came from has given up its reference.
    EXPECT_EQ(derived->getReferenceCount(), 4);
    EXPECT_EQ(moved->getReferenceCount(), 1);
}

struct Counted : sx::Singlton<Counted> {
    void onCreate() override { ++created; }
    int created = 0;
};

TEST(SingltonTest, OneInstanceWhoseOnCreateRunsOnce) {
    Counted& first = sx::Singlton<Counted>::shared();
    Counted& second = Counted::shared();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(first.created, 1);
}

}  // namespace
