#pragma once
// Keeps one copy of an object that lives across scene changes. The service objects come with
// the loading scene and stay for the whole run; were that scene loaded again, its fresh copy
// of each would start a second network, a second sign-in and a second advert. This behaviour,
// put first on such an object, removes the fresh copy as it wakes when an older object with the
// same tag is already kept across scenes, before any of its other behaviours wake.

#include "platform/Describe.h"

namespace hop {

class SingleCopy final : public Behaviour {
public:
    /// Must come before the object's other behaviours: the engine wakes no more behaviours of
    /// an object once it is destroyed.
    void wake() override;

    static void describe(Describe<SingleCopy>& d);
};

}  // namespace hop
