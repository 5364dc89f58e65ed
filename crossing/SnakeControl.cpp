/*
 * Pushes the body once and then animates through a chain of scheduled calls. Each sprite method
 * shows its picture and books the next, and sprite3 leads back to sprite0, so the chain goes on
 * for as long as the snake exists. The left flag decides both the direction of the push and which
 * marker ends the crossing.
 */
#include "crossing/SnakeControl.h"

#include "platform/Components.h"
#include "platform/Engine.h"
#include "platform/SceneObject.h"

namespace hop {

void SnakeControl::start() {
    rb = object().get<Body>();
    // The sign carries the direction: a speed of 3 pushes with 6, or with -6 when left is set.
    if (rb) rb->addForce({left ? -2 * speed : 2 * speed, 0});
    s_Rend = object().get<Sprite>();
    if (s_Rend) s_Rend->show(sprite_Dis0);
    // sprite0 shows the first frame again, so it lasts 0.2 s the first time round.
    schedule(&SnakeControl::sprite0, 0.1f);
}

// Books the next step even when there is no sprite to show. Four steps of 0.1 s make a full
// wriggle last 0.4 s.
void SnakeControl::showAndGoOn(const SpriteRef& picture, Step next) {
    if (s_Rend) s_Rend->show(picture);
    schedule(next, 0.1f);
}

void SnakeControl::sprite0() { showAndGoOn(sprite_Dis0, &SnakeControl::sprite1); }
void SnakeControl::sprite1() { showAndGoOn(sprite_Dis1, &SnakeControl::sprite2); }
void SnakeControl::sprite2() { showAndGoOn(sprite_Dis2, &SnakeControl::sprite3); }
void SnakeControl::sprite3() { showAndGoOn(sprite_Dis3, &SnakeControl::sprite0); }

// Only the marker ahead removes the snake; the one it came in by is passed through.
void SnakeControl::onTriggerContact(const Contact& contact) {
    // The delay lets the snake drift on past the marker before it goes.
    if (contact.other.hasTag("L_HorizReset") && left)
        engine().destroy(object(), 0.5f);
    else if (contact.other.hasTag("R_HorizReset") && !left)
        engine().destroy(object(), 0.5f);
}

void SnakeControl::describe(Describe<SnakeControl>& d) {
    d.name("SnakeControl")
        .summary("A snake that drifts across, wriggles, and goes at the far edge")
        .reactsToContactWith({"L_HorizReset", "R_HorizReset"})
        .setting("speed", &SnakeControl::speed)
        .setting("left", &SnakeControl::left)
        .setting("sprite_Dis0", &SnakeControl::sprite_Dis0)
        .setting("sprite_Dis1", &SnakeControl::sprite_Dis1)
        .setting("sprite_Dis2", &SnakeControl::sprite_Dis2)
        .setting("sprite_Dis3", &SnakeControl::sprite_Dis3)
        .operation("sprite0", &SnakeControl::sprite0)
        .operation("sprite1", &SnakeControl::sprite1)
        .operation("sprite2", &SnakeControl::sprite2)
        .operation("sprite3", &SnakeControl::sprite3);
}

}  // namespace hop
