#pragma once
// A dense trail: every frame a dot of a random colour and opacity is dropped behind the shot
// and fades away quickly, faster for the shots of aliens and of the UFO.

#include "platform/Describe.h"

namespace hop {

class TrailEffect : public Behaviour {
public:
    TemplateRef Tmpl_TrailObject;  // must carry a Sprite
    Color color0{1, 1, 1, 1};
    Color color1{1, 1, 1, 1};
    Color color2{1, 1, 1, 1};
    bool isPlayerFire = false;
    bool isUFOFire = false;
    bool isAlienFire = false;

    void frame() override;
    static void describe(Describe<TrailEffect>& d);

private:
    ObjectRef thisTrailObject;
    float fadeTime = 0;
    Color thisColor{};
    int32_t randomColorSelector = 0;
    float randomInitialOpaqueAmount = 0;
};

}  // namespace hop
