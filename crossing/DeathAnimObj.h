#pragma once
// The frog's death animation: seven pictures shown one after another, each for animTmr
// seconds, and then the object removes itself.

#include "platform/Describe.h"

namespace hop {

struct Sprite;

class DeathAnimObj : public Behaviour {
public:
    float animTmr = 0;
    SpriteRef Sprit0, Sprit1, Sprit2, Sprit3, Sprit4, Sprit5, Sprit6;

    void start() override;
    void Sprite0();
    void Sprite1();
    void Sprite2();
    void Sprite3();
    void Sprite4();
    void Sprite5();
    void Sprite6();
    void Sprite7();

    static void describe(Describe<DeathAnimObj>& d);

private:
    using Step = void (DeathAnimObj::*)();
    void showAndGoOn(const SpriteRef& picture, Step next);

    Sprite* S_Rend = nullptr;
};

}  // namespace hop
