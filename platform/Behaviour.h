#pragma once
// Base of every game behaviour. The engine calls the hooks below; all of them may create,
// destroy, schedule and switch objects on or off: those requests take effect at the points
// of the frame that the engine documents, never in the middle of another hook.

#include "platform/Component.h"
#include "platform/Contact.h"
#include "platform/Operation.h"
#include "platform/Refs.h"

#include <cstdint>
#include <string_view>

namespace hop {

class Behaviour : public Component {
public:
    /// Runs once, at once, when the object first becomes active (loaded, created or switched on).
    /// The object's behaviours wake in their order on it; once one destroys the object, the
    /// ones after it do not wake.
    virtual void wake() {}
    /// Runs once before the first frame step, in the frame's start phase.
    virtual void start() {}
    /// Runs once per frame while the object is active, after its start step.
    virtual void frame() {}
    /// Runs during the physics step when a contact begins in which either collider is a trigger.
    virtual void onTriggerContact(const Contact&) {}
    /// Runs during the physics step when a contact between two solid colliders begins.
    virtual void onCollisionContact(const Contact&) {}

    /// Calls one of this behaviour's own operations after `delaySeconds` of game time, with one
    /// argument for each of its parameters (what they may be: platform/Operation.h):
    ///
    ///     schedule(&AppManager::SpnFrog, 0.5f);
    ///     schedule(&Nw_Googldrbrd::chkLderbord, 0.0f, true);
    ///
    /// A delay of 0 runs at the engine's next processing of delayed calls, never inside the
    /// calling step. The member must be one the behaviour's description lists: one it does not
    /// list is logged and thrown as UndescribedOperation, here, in whatever run meets it.
    /// (Defined in platform/Describe.h, which every behaviour includes for its description.)
    template <class B, class... P, class... A>
    void schedule(void (B::*operation)(P...), float delaySeconds, A&&... arguments);
    /// Calls one of this behaviour's own described operations now, with its arguments; a member
    /// the description does not list is logged and thrown as UndescribedOperation.
    template <class B, class... P, class... A>
    void invoke(void (B::*operation)(P...), A&&... arguments);
    /// Calls an operation without parameters by its described name now. Returns false (and
    /// logs) when the description has no such name, or the operation takes arguments.
    bool invoke(std::string_view operation);

    bool started() const { return started_; }

private:
    friend class World;
    friend class BehaviourPhases;
    friend class DelayedCalls;
    /// The description's entry for `operation`; logs and throws when it lists none.
    template <class... P>
    const OperationInfo& describedOperation(void (Behaviour::*operation)(P...), const char* verb) const;
    [[noreturn]] void undescribed(const char* verb) const;

    bool started_ = false;
    bool live_ = false;   // the object is active in the hierarchy and not destroyed
    uint64_t order_ = 0;  // creation order, for the execution order within one priority
    ObjectRef ownRef_;    // its object's handle, once a delayed call has needed it
};

}  // namespace hop
