#pragma once
#include <cstdint>

namespace hop {

/// Seeded random draws. The same seed gives the same sequence on every machine.
class Random {
public:
    virtual ~Random() = default;
    /// A whole number from `min` up to but excluding `maxExclusive`; `min` when the range is empty.
    virtual int32_t intRange(int32_t min, int32_t maxExclusive) = 0;
    /// A float from `min` to `maxInclusive`, both ends included.
    virtual float floatRange(float min, float maxInclusive) = 0;
};

}  // namespace hop
