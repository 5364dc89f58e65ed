#pragma once
// A behaviour for engine tests that writes every hook and operation it sees into a journal.

#include "engine/scene/World.h"
#include "platform/Behaviour.h"
#include "platform/Describe.h"
#include "platform/Registry.h"
#include "platform/SceneObject.h"

#include <functional>
#include <stdexcept>
#include <utility>
#include <string>
#include <vector>

namespace hop::test {

inline std::vector<std::string>& journal() {
    static std::vector<std::string> lines;
    return lines;
}

struct Probe : Behaviour {
    std::string label;
    TemplateRef spawn;
    ObjectRef other;
    SceneName nextScene;
    std::string scheduleAtStart;
    float delay = 0;
    int32_t value = 0;
    static inline int32_t sharedCounter = 0;
    static inline bool sharedFlag = false;

    /// Extra work for a test to do in the frame step.
    std::function<void(Probe&)> onFrame;
    std::function<void(Probe&, const Contact&)> onContact;

    void note(const std::string& what) {
        journal().push_back((label.empty() ? object().name() : label) + ":" + what + "@" +
                            std::to_string(engine().time().frame));
    }
    void wake() override { note("wake"); }
    void start() override {
        note("start");
        if (!scheduleAtStart.empty()) {
            schedule(step(scheduleAtStart), delay);
            value = 7;  // set after scheduling: a delay-0 call must still see it
        }
    }
    void frame() override {
        note("frame");
        if (onFrame) onFrame(*this);
    }
    void onTriggerContact(const Contact& c) override {
        note("trigger:" + c.other.name());
        if (onContact) onContact(*this, c);
    }
    void onCollisionContact(const Contact& c) override {
        note("collision:" + c.other.name());
        if (onContact) onContact(*this, c);
    }
    void Mark() { note("Mark value=" + std::to_string(value)); }
    void A() { note("A"); }
    void B() { note("B"); }
    void C() { note("C"); }
    void Again() {
        note("Again");
        schedule(&Probe::A, 0);
    }
    /// A member the descriptions leave out.
    void Hidden() { note("Hidden"); }

    /// The operation without arguments that `scheduleAtStart` names.
    static void (Probe::*step(const std::string& name))() {
        for (const auto& [stepName, member] : {std::pair{"Mark", &Probe::Mark}, std::pair{"A", &Probe::A},
                                               std::pair{"B", &Probe::B}, std::pair{"C", &Probe::C},
                                               std::pair{"Again", &Probe::Again}, std::pair{"Hidden", &Probe::Hidden}})
            if (name == stepName) return member;
        throw std::invalid_argument("Probe has no step " + name);
    }

    template <class T>
    static void describeCommon(Describe<T>& d) {
        d.setting("label", &T::label)
            .setting("spawn", &T::spawn)
            .setting("other", &T::other)
            .setting("nextScene", &T::nextScene)
            .setting("scheduleAtStart", &T::scheduleAtStart)
            .setting("delay", &T::delay)
            .setting("value", &T::value)
            .operation("Mark", &T::Mark)
            .operation("A", &T::A)
            .operation("B", &T::B)
            .operation("C", &T::C)
            .operation("Again", &T::Again);
    }
    static void describe(Describe<Probe>& d) {
        d.name("Probe").shared("sharedCounter", &Probe::sharedCounter).shared("sharedFlag", &Probe::sharedFlag);
        describeCommon(d);
    }
};

/// The same probe, but running before every ordinary behaviour.
struct EarlyProbe : Probe {
    static void describe(Describe<EarlyProbe>& d) {
        d.name("EarlyProbe").priority(-100);
        describeCommon(d);
    }
};

/// A probe whose operations take arguments of the kinds a delayed call keeps: numbers, text,
/// flags, enums. (Registered by the tests that use it.)
struct Scorer : Probe {
    void Report(int32_t score, std::string board, bool flag) {
        note("Report " + std::to_string(score) + " " + board + (flag ? " yes" : " no"));
    }
    void Touch(ContactKind kind) { note(kind == ContactKind::Trigger ? "Touch trigger" : "Touch collision"); }
    static void describe(Describe<Scorer>& d) {
        d.name("Scorer").operation("Report", &Scorer::Report).operation("Touch", &Scorer::Touch).operation("A", &Scorer::A);
    }
};

inline void registerProbes(Registry& r) {
    r.add<Probe>();
    r.add<EarlyProbe>();
}

}  // namespace hop::test
