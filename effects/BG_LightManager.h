#pragma once
// A background light that wanders between six points: it travels to a random one for three to
// seven seconds, rests up to three, and goes again, for as long as it exists.

#include "platform/Describe.h"

#include <vector>

namespace hop {

class BG_LightManager : public Behaviour {
public:
    std::vector<ObjectRef> positions;
    ObjectRef position0, position1, position2, position3, position4, position5;

    void start() override;
    void frame() override;
    void moveAgain();
    static void describe(Describe<BG_LightManager>& d);

private:
    void movement();

    float randomMovementTimer = 0;
    int32_t randomMovementPosition = 0;
    bool callMovement = false;
};

}  // namespace hop
