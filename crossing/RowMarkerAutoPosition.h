#pragma once
// Puts eleven row markers on rows 1 to 11 of the stage's grid, once, shortly after the
// scene starts; only their y changes.

#include "platform/Describe.h"

#include <cstdint>
#include <vector>

namespace hop {

class RowMarkerAutoPosition : public Behaviour {
public:
    ObjectRef marker0, marker1, marker2, marker3, marker4, marker5, marker6, marker7, marker8, marker9, marker10;

    void start() override;
    void FindYPositionRef();
    void setUp();

    static void describe(Describe<RowMarkerAutoPosition>& d);

private:
    std::vector<ObjectRef> markerList;
    int32_t setUpCounter = 0;  // never reset: a second setUp places nothing
    float ySeperation = 0;
    float nextMarkerYposition = 0;
    ObjectRef lowerReference;
    ObjectRef upperReference;
};

}  // namespace hop
