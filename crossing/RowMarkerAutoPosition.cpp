/*
 * Places the markers in two booked steps. FindYPositionRef measures the row height and the first
 * row's y from two tagged objects, and setUp then walks the list built in start and moves each
 * marker. The second step uses what the first one stored, so their delays must keep this order.
 */
#include "crossing/RowMarkerAutoPosition.h"

#include "platform/Engine.h"
#include "platform/SceneHelpers.h"
#include "platform/SceneObject.h"
#include "platform/Tween.h"

namespace hop {

void RowMarkerAutoPosition::start() {
    // The place in the list decides the row: marker0 goes to row 1 and marker10 to row 11.
    for (const ObjectRef& m : {marker0, marker1, marker2, marker3, marker4, marker5, marker6, marker7, marker8,
                               marker9, marker10})
        markerList.push_back(m);
    schedule(&RowMarkerAutoPosition::FindYPositionRef, 0.01f);
    // Run before FindYPositionRef, this would find both the separation and the first y at 0 and
    // send every marker to y 0.
    schedule(&RowMarkerAutoPosition::setUp, 0.02f);
}

void RowMarkerAutoPosition::FindYPositionRef() {
    lowerReference = engine().findFirstByTag("BottomReference");
    upperReference = engine().findFirstByTag("TopReference");
    const float bottom = positionOf(lowerReference).y;
    // With the bottom at -6 and the top at 6 the separation is 1, so row 1 lies at -5 and row 11
    // at 5.
    ySeperation = (positionOf(upperReference).y - bottom) / 12;
    nextMarkerYposition = bottom + ySeperation;  // row 1
}

// Each next row is reached by adding the separation once more.
void RowMarkerAutoPosition::setUp() {
    while (setUpCounter <= 10) {
        const size_t index = static_cast<size_t>(setUpCounter);
        if (index < markerList.size())
            if (SceneObject* marker = markerList[index].get())
                engine().tweens().moveTo(*marker, {{"y", nextMarkerYposition}, {"time", 0}, {"easetype", "linear"}});
        // Counter and y move on even when a marker is unset, so the others keep their own rows.
        ++setUpCounter;
        nextMarkerYposition += ySeperation;
    }
}

void RowMarkerAutoPosition::describe(Describe<RowMarkerAutoPosition>& d) {
    d.name("RowMarkerAutoPosition")
        .summary("Puts eleven row markers on rows 1 to 11")
        .setting("marker0", &RowMarkerAutoPosition::marker0)
        .setting("marker1", &RowMarkerAutoPosition::marker1)
        .setting("marker2", &RowMarkerAutoPosition::marker2)
        .setting("marker3", &RowMarkerAutoPosition::marker3)
        .setting("marker4", &RowMarkerAutoPosition::marker4)
        .setting("marker5", &RowMarkerAutoPosition::marker5)
        .setting("marker6", &RowMarkerAutoPosition::marker6)
        .setting("marker7", &RowMarkerAutoPosition::marker7)
        .setting("marker8", &RowMarkerAutoPosition::marker8)
        .setting("marker9", &RowMarkerAutoPosition::marker9)
        .setting("marker10", &RowMarkerAutoPosition::marker10)
        .operation("FindYPositionRef", &RowMarkerAutoPosition::FindYPositionRef)
        .operation("setUp", &RowMarkerAutoPosition::setUp);
}

}  // namespace hop
