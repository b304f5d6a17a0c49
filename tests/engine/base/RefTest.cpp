/*
 * Checks how RefPtr handles share one counted object, that ids grow, and that a failed init yields
 * no object. Counted reports its lifetime through an int owned by the test, which must outlive the
 * object.
 */
#include "engine/base/Ref.h"

#include <gtest/gtest.h>

#include "support/EngineTest.h"

using namespace eng;

namespace {

class Counted : public Ref {
public:
    explicit Counted(int* alive) : _alive(alive) { ++*_alive; }
    ~Counted() override {
        // Objects made by the default constructor, as createWithInit needs here, have no counter
        // to lower.
        if (_alive) --*_alive;
    }
    bool init(bool ok) { return ok; }
    Counted() = default;

private:
    int* _alive = nullptr;
};

class RefTest : public test::EngineTest {};

TEST_F(RefTest, HandlesShareOneObjectAndTheLastOneFreesIt) {
    int alive = 0;
    {
        auto a = makeRef<Counted>(&alive);
        EXPECT_EQ(a->getReferenceCount(), 1);
        RefPtr<Counted> b = a;
        EXPECT_EQ(a->getReferenceCount(), 2);
        RefPtr<Counted> c = std::move(b);
        // Moving hands the reference over: the source is left empty and the count stays at 2.
        EXPECT_FALSE(b);
        EXPECT_EQ(a->getReferenceCount(), 2);
        c.reset(a.get());  // the object it already holds
        EXPECT_EQ(a->getReferenceCount(), 2);
        const auto& same = c;
        c = same;  // self-assignment keeps it
        EXPECT_EQ(a->getReferenceCount(), 2);
        EXPECT_EQ(alive, 1);
    }
    // Both a and c have left the block by now, so the last reference is gone.
    EXPECT_EQ(alive, 0);
}

TEST_F(RefTest, ObjectIdsAreUniqueAndGrow) {
    int alive = 0;
    auto a = makeRef<Counted>(&alive);
    auto b = makeRef<Counted>(&alive);
    EXPECT_LT(a->getObjectId(), b->getObjectId());
}

TEST_F(RefTest, CreateWithInitGivesNullWhenInitFails) {
    EXPECT_TRUE(createWithInit<Counted>(true));
    EXPECT_FALSE(createWithInit<Counted>(false));
}

}  // namespace
