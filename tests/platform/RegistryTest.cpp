// The registry of component types: a type added is known by its name and its shared state at
// once, and its whole description is there, read once, whichever way it is first looked up.

#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace hop::test {
namespace {

// Checks that a registry gives back one and the same full description whether a type is found by
// name, by type or in the list, that it restores shared state, and that it refuses a name already
// taken. Counter fills in the parts that expectWhole compares. Each test makes its own registry,
// but Counter::total is static and outlives them all.
struct Counter : Behaviour {
    static inline int32_t total = 5;
    int32_t step = 1;
    void Count() { total += step; }
    static void describe(Describe<Counter>& d) {
        d.name("Counter")
            .summary("Adds its step to the total.")
            .priority(3)
            .shared("total", &Counter::total)
            .setting("step", &Counter::step)
            .operation("Count", &Counter::Count);
    }
};

// A different type under Counter's name, so the name is the only thing that clashes.
struct Namesake : Behaviour {
    static void describe(Describe<Namesake>& d) { d.name("Counter"); }
};

// The size assertions guard the element reads after them. A failed one leaves only this helper,
// and the calling test carries on.
void expectWhole(const Description* d) {
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->name, "Counter");
    EXPECT_EQ(d->summary, "Adds its step to the total.");
    EXPECT_EQ(d->priority, 3);
    EXPECT_TRUE(d->isBehaviour);
    ASSERT_EQ(d->settings.size(), 1u);
    EXPECT_EQ(d->settings[0].name, "step");
    ASSERT_EQ(d->operations.size(), 1u);
    EXPECT_EQ(d->operations[0].name, "Count");
    ASSERT_EQ(d->shared.size(), 1u);
    EXPECT_EQ(d->shared[0].name, "total");
}

TEST(Registry, ALookedUpTypeHasItsWholeDescriptionReadOnceWhicheverWayItIsFound) {
    struct Case {
        const char* what;
        const Description* (*first)(const Registry&);
    } cases[] = {
        {"by name", [](const Registry& r) { return r.find("Counter"); }},
        {"by type", [](const Registry& r) { return r.find<Counter>(); }},
        {"in the whole list", [](const Registry& r) { return r.all().front(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new registry for each case makes the look-up under test the very first one. With a
        // shared registry, only the first case would test that.
        Registry registry;
        registry.add<Counter>();
        const Description* found = c.first(registry);
        expectWhole(found);
        // Later look-ups find the same description, read no further.
        EXPECT_EQ(registry.find("Counter"), found);
        EXPECT_EQ(registry.find<Counter>(), found);
        ASSERT_EQ(registry.all().size(), 1u);
        expectWhole(registry.all().front());
    }
}

TEST(Registry, SharedStateGoesBackToItsStartValueThoughTheTypeWasNeverLookedUp) {
    Registry registry;
    registry.add<Counter>();
    // Written straight to the static member with no look-up before it, so the reset cannot rely on
    // one having read the description.
    Counter::total = 99;
    registry.resetShared();
    EXPECT_EQ(Counter::total, 5);
    EXPECT_EQ(registry.find("Nobody"), nullptr);
}

TEST(Registry, TwoTypesCannotShareAName) {
    Registry registry;
    registry.add<Counter>();
    EXPECT_THROW(registry.add<Namesake>(), std::logic_error);
}

}  // namespace
}  // namespace hop::test
