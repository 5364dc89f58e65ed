#pragma once
// The crossing stages as the game ships them, for the tests that play or measure them: each
// stage loaded from the built-in content through the engine, so the shared stage template and
// each scene's own settings are read as in play.

#include "tests/support/SceneFixture.h"

#include "crossing/AppManager.h"
#include "platform/Components.h"
#include "platform/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace hop::test {

/// The shipped content playing `scene`, as if entered from the stage before with `lives` left.
inline std::unique_ptr<SceneFixture> shippedScene(const std::string& scene, int lives = 4) {
    auto game = std::make_unique<SceneFixture>(SceneOptions{.shippedContent = true});
    game->session();  // class-level state back at its start values before the lives are set
    AppManager::lfeCount = lives;
    game->start(scene);
    return game;
}

/// Every crossing stage the game ships: each scene with an object made from the stage template.
inline std::vector<std::string> shippedStages() {
    SceneFixture game({.shippedContent = true});
    Content& content = game.session().content;
    std::vector<std::string> stages;
    for (const std::string& name : content.sceneNames()) {
        const auto& objects = content.scene(name).objects;
        if (std::any_of(objects.begin(), objects.end(), [](const ObjectSpec& o) { return o.templateName == "CrossingStage"; }))
            stages.push_back(name);
    }
    return stages;
}

/// Switches off everything that drives along the lanes (riders, the water between them,
/// traffic), so a frog can be put anywhere on the board without meeting it.
inline void quietLanes(World& world) {
    for (const auto& o : world.objects()) {
        if (o->parent() != nullptr) continue;
        const std::string& tag = o->tag();
        if (tag == "RiverObject" || tag == "RiverKill" || tag == "RoadKill") o->setActive(false);
    }
}

/// Where a trigger reaches: the collider's box (or the circle's square) at its object's world
/// place and scale.
struct Reach {
    float left, right, bottom, top;

    float y() const { return (bottom + top) / 2; }
    /// Whether two reaches share any area (touching edges do not).
    bool overlaps(const Reach& o) const { return left < o.right && o.left < right && bottom < o.top && o.bottom < top; }
};

inline Reach reachOf(const SceneObject& object, const Collider& collider) {
    const Vec3 at = object.position();
    const Vec3 scale = object.worldScale();
    const float sx = std::fabs(scale.x), sy = std::fabs(scale.y);
    const bool box = collider.shape == ColliderShape::Box;
    const float halfWidth = box ? collider.size.x * sx / 2 : collider.radius * std::max(sx, sy);
    const float halfHeight = box ? collider.size.y * sy / 2 : halfWidth;
    const float x = at.x + collider.offset.x * sx, y = at.y + collider.offset.y * sy;
    return {x - halfWidth, x + halfWidth, y - halfHeight, y + halfHeight};
}

}  // namespace hop::test
