#pragma once
// Small helpers for the front-end tests: taps through the real touch path, lookups by name
// and the trace of a run.

#include "tests/support/TestSupport.h"

#include "engine/input/Pointer.h"
#include "engine/headless/Trace.h"
#include "platform/Behaviour.h"
#include "platform/Describe.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace hop::test {

constexpr float kFrame = 1.0f / 60.0f;

/// Runs whole frames of 1/60 s until at least `seconds` more have passed.
inline void runFor(TestGame& game, double seconds) {
    game.frames(static_cast<int>(std::ceil(seconds / kFrame - 1e-6)));
}

/// Taps the button or switch of the named object in the next frame's input phase, as a touch would.
inline void tap(TestGame& game, const std::string& objectName) {
    game.session->pointer.queue({PointerInput::Event::Kind::ClickNamed, 0, {}, objectName});
    game.frames(1);
}

inline int countNamed(World& world, const std::string& name) {
    int n = 0;
    for (const auto& o : world.objects())
        if (o->name() == name && !o->isDestroyed()) ++n;
    return n;
}

inline SceneObject& named(World& world, const std::string& name) {
    SceneObject* o = world.findByName(name);
    if (!o) throw std::runtime_error("no object named " + name);
    return *o;
}

/// The behaviour of the given type name on the named object.
inline Behaviour& behaviourOn(World& world, const std::string& objectName, const std::string& type) {
    for (const auto& c : named(world, objectName).components())
        if (c->description().name == type)
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) return *b;
    throw std::runtime_error(objectName + " has no " + type);
}

/// The trace lines of one event kind.
inline std::vector<Json> eventsOf(const MemoryTrace& trace, const std::string& kind) {
    std::vector<Json> out;
    for (const Json& line : trace.lines)
        if (line["ev"] == kind) out.push_back(line);
    return out;
}

}  // namespace hop::test
