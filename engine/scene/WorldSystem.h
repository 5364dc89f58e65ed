#pragma once
// A part of the engine that joins the frame at fixed points: input, physics, tweens,
// presentation. The world calls every added system at each point, in the order added.

namespace hop {

class World;
class SceneObject;

class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    /// Frame phase 1: read events, update key state, run button operations.
    virtual void onInput(World&) {}
    /// The input phase of a screen frame, while a service screen is up in place of the game
    /// (engine/services/ServiceScreen.h): presses go to the screen, none to the scene. No
    /// other phase but onFrameEnd runs in such a frame.
    virtual void onScreenInput(World&) {}
    /// Frame phase 2: advance by this frame's game time (0 while paused) and report contacts.
    virtual void onPhysics(World&, float) {}
    /// Frame phase 6: start pending tweens and advance running ones by the game-time step.
    virtual void onTweens(World&, float) {}
    /// Phase 8: draw and present, or write screenshots; in screen frames too.
    virtual void onFrameEnd(World&) {}
    /// The object became active in the hierarchy (created active, switched on, loaded).
    virtual void onObjectActivated(SceneObject&) {}
    virtual void onObjectDeactivated(SceneObject&) {}
    /// The object is about to be deleted (end of frame, or replaced with its scene).
    virtual void onObjectRemoved(SceneObject&) {}
    /// A new scene has replaced the old one; its objects have woken.
    virtual void onSceneLoaded(World&) {}
};

}  // namespace hop
