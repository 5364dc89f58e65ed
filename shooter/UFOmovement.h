#pragma once
// The roaming UFO, on the UFO's own object. After a start delay it glides to four attack
// positions drawn from eight, bobbing up and down while it hovers between glides, and switches
// its weapon on and off in bursts of 2 or 3 s the whole time. As the fourth glide begins it
// also starts to rise off the top of the screen, and it is removed 8 s later. A shot ends it
// at any point.

#include "platform/Describe.h"

#include <cstdint>
#include <vector>

namespace hop {

class UFOmovement : public Behaviour {
public:
    float minimumTime = 0, maximumTime = 0;
    /// Candidate positions; the eight below are appended behind whatever the scene lists.
    std::vector<ObjectRef> attackPostionList;
    ObjectRef attackPosition0, attackPosition1, attackPosition2, attackPosition3;
    ObjectRef attackPosition4, attackPosition5, attackPosition6, attackPosition7;
    float startMovingDelay = 0;
    ObjectRef weaponObject;
    ObjectRef SFX_Object;
    TemplateRef SFX_UfoRemove;

    void start() override;
    void frame() override;

    static void describe(Describe<UFOmovement>& d);

private:
    void allowMovement();
    void moveUFO();
    void StartPingPongEffect();
    void turnOnWeapons();
    void turnOffWeapons();
    void depart();

    int32_t randomAttackPosition = 0;
    float randomSpeed = 0;
    bool couldStartMoving = false;
    float weaponTimer = 0;
    int32_t moveCounter = 0;
};

}  // namespace hop
