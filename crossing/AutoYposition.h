#pragma once
// Puts its object on a row of the stage's grid (plus an offset) shortly after the scene
// starts. Rows run from 0 at the bottom row reference to 12 at the top one; only y changes.

#include "platform/Describe.h"

#include <cstdint>

namespace hop {

class AutoYposition : public Behaviour {
public:
    int32_t Wh_Row = 0;
    float yOff = 0;
    // Settings in name only: the tag lookup replaces them before they are read.
    ObjectRef lowerReference;
    ObjectRef upperReference;

    void start() override;
    void FindLowerRef();
    void setUp();

    static void describe(Describe<AutoYposition>& d);

private:
    float ySeperation = 0;
};

}  // namespace hop
