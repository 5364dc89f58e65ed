#pragma once
#include "platform/Math.h"

namespace hop {

/// A rectangle in logical pixels, y down.
struct ScreenRect {
    float left = 0, top = 0, width = 0, height = 0;
    bool contains(Vec2 p) const { return p.x >= left && p.x < left + width && p.y >= top && p.y < top + height; }
    Vec2 centre() const { return {left + width / 2, top + height / 2}; }
};

}  // namespace hop
