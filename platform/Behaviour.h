#pragma once
// Base of every game behaviour. The engine calls the hooks below; all of them may create,
// destroy, schedule and switch objects on or off: those requests take effect at the points
// of the frame that the engine documents, never in the middle of another hook.

#include "platform/Component.h"
#include "platform/Contact.h"

#include <string_view>

namespace hop {

class Behaviour : public Component {
public:
    /// Runs once, at once, when the object first becomes active (loaded, created or switched on).
    virtual void wake() {}
    /// Runs once before the first frame step, in the frame's start phase.
    virtual void start() {}
    /// Runs once per frame while the object is active, after its start step.
    virtual void frame() {}
    /// Runs during the physics step when a contact begins in which either collider is a trigger.
    virtual void onTriggerContact(const Contact&) {}
    /// Runs during the physics step when a contact between two solid colliders begins.
    virtual void onCollisionContact(const Contact&) {}

    /// Calls one of this behaviour's named operations after `delaySeconds` of game time.
    /// A delay of 0 runs at the engine's next processing of delayed calls, never inside the
    /// calling step. A name the behaviour does not declare is logged and nothing is scheduled.
    void schedule(std::string_view operation, float delaySeconds);
    /// Calls a named operation now. Returns false (and logs) when the name is not declared.
    bool invoke(std::string_view operation);

    bool started() const { return started_; }

private:
    friend class World;
    friend class BehaviourPhases;
    bool started_ = false;
    bool live_ = false;   // the object is active in the hierarchy and not destroyed
    uint64_t order_ = 0;  // creation order, for the execution order within one priority
};

}  // namespace hop
