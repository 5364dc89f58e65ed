#pragma once
// Steps every playing SpriteAnimation on game time and shows its current picture on the
// Sprite of the same object (through Sprite::show, so the trace sees each change). It runs in
// the frame's tween phase, so animations stand still while time is scaled to 0.

#include "engine/scene/WorldSystem.h"

#include <vector>

namespace hop {

class SpriteAnimator final : public WorldSystem {
public:
    void onTweens(World& world, float dt) override;
    /// An animated object shows its current picture as soon as it is active.
    void onObjectActivated(SceneObject& object) override;
    void onObjectDeactivated(SceneObject& object) override;
    void onObjectRemoved(SceneObject& object) override;

private:
    std::vector<SceneObject*> animated_;
};

}  // namespace hop
