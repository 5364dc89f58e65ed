#pragma once
// Launches a bonus-point object (10 to 50 points, drawn at random) from a fixed launch point
// in one of four diagonal directions: first 16 or 17 seconds after the scene starts, then
// every 22 to 24 seconds, whether or not a frog is in play.

#include "platform/Describe.h"

#include <cstdint>

namespace hop {

class ExtraPointsManager : public Behaviour {
public:
    ObjectRef spnPosition;
    float launchSpeed = 0;
    TemplateRef Tmpl_ExtraPoints10, Tmpl_ExtraPoints20, Tmpl_ExtraPoints30, Tmpl_ExtraPoints40, Tmpl_ExtraPoints50;

    void start() override;
    void frame() override;
    void SpawnNow();

    static void describe(Describe<ExtraPointsManager>& d);

private:
    float spnTimer = 0;
    float randomNxtSpawn = 0;  // whole seconds
    int32_t randomObject = 0;
    TemplateRef thisObject;
    ObjectRef thisBnsObject;
    int32_t randomLanchDirection = 0;
};

}  // namespace hop
