#pragma once
// A snake crossing the stage: one push at start sets it drifting, four frames wriggle in a
// ring 0.1 seconds apart, and half a second after it meets the far reset marker it is gone.
// A snake never wraps.

#include "platform/Describe.h"

namespace hop {

struct Body;
struct Sprite;

class SnakeControl : public Behaviour {
public:
    float speed = 0;
    bool left = false;
    SpriteRef sprite_Dis0, sprite_Dis1, sprite_Dis2, sprite_Dis3;

    void start() override;
    void onTriggerContact(const Contact& contact) override;

    void sprite0();
    void sprite1();
    void sprite2();
    void sprite3();

    static void describe(Describe<SnakeControl>& d);

private:
    using Step = void (SnakeControl::*)();
    void showAndGoOn(const SpriteRef& picture, Step next);

    Body* rb = nullptr;
    Sprite* s_Rend = nullptr;
};

}  // namespace hop
