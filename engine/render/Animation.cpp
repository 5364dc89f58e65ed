/*
 * Keeps a list of the active objects that have a SpriteAnimation and, on each tween step, adds dt
 * to the elapsed time of those that are playing. The picture is worked out afresh from that time,
 * so no frame counter can drift. Deactivation and removal both take an object off the list, which
 * holds plain pointers.
 */
#include "engine/render/Animation.h"

#include "engine/scene/ExactComponent.h"
#include "platform/Components.h"
#include "platform/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace hop {

namespace {

void showCurrent(SceneObject& object, SpriteAnimation& animation) {
    Sprite* sprite = exactComponent<Sprite>(object);
    if (!sprite || animation.frames.empty()) return;
    const auto count = static_cast<long>(animation.frames.size());
    long index = static_cast<long>(std::floor(animation.elapsed * animation.framesPerSecond));
    // A looping index wraps and stays non-negative even for negative time: with 4 frames, 9 gives
    // 1 and -1 gives 3. Without looping, the last frame stays up once time runs past it.
    index = animation.loop ? ((index % count) + count) % count : std::clamp(index, 0L, count - 1);
    sprite->show(animation.frames[static_cast<size_t>(index)]);
}

}  // namespace

void SpriteAnimator::onTweens(World&, float dt) {
    for (SceneObject* object : animated_) {
        SpriteAnimation* animation = exactComponent<SpriteAnimation>(*object);
        if (!animation || !animation->playing || object->isDestroyed()) continue;
        animation->elapsed += dt;
        showCurrent(*object, *animation);
    }
}

void SpriteAnimator::onObjectActivated(SceneObject& object) {
    SpriteAnimation* animation = exactComponent<SpriteAnimation>(object);
    if (!animation) return;
    // An object listed twice would have its time advanced twice per step.
    if (std::find(animated_.begin(), animated_.end(), &object) == animated_.end()) animated_.push_back(&object);
    showCurrent(object, *animation);
}

void SpriteAnimator::onObjectDeactivated(SceneObject& object) { std::erase(animated_, &object); }
void SpriteAnimator::onObjectRemoved(SceneObject& object) { std::erase(animated_, &object); }

}  // namespace hop
