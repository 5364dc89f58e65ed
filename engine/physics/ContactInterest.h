#pragma once
// Who hears of a collider's contacts: its object's tag, and the tags the contact hooks of that
// object's behaviours react to. As Box2D's contact filter it leaves out the pairs nobody hears
// of, except that two solid colliders still pair, to push each other apart.

#include "engine/physics/PhysicsShapes.h"

#include <box2d/box2d.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace hop {
class Description;
}

namespace hop::physics {

class ContactInterest final : public b2ContactFilter {
public:
    /// The filter data of a fixture: whether it is solid and whether its object's hooks hear
    /// of anything, for the contact filter to judge most pairs at a glance.
    static b2Filter filterOf(bool trigger, const Interest& interest);

    /// Reads the collider's object's tag and the contact interest of its behaviours into the
    /// shape; tells whether either changed since the last read.
    bool readHearers(Shape& s) {
        // Asked of every collider at every step, and nearly always nothing has changed.
        const SceneObject& o = *s.object;
        if (s.tagName && *s.tagName == o.tag() && s.interest && s.componentCount == o.components().size())
            return false;
        return reread(s);
    }
    /// Gives the fixture of a collider whose hearers changed its new filter data, so that Box2D
    /// judges its pairs again.
    void refilter(Shape& s);
    /// Whether some fixture was refiltered since the last call: Box2D pairs them afresh.
    bool takeRefiltered();

    /// Box2D asks this when two fixtures' boxes come to overlap, and again for a refiltered
    /// fixture's pairs.
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;

private:
    static constexpr uint16 kSolidBit = 0x1;
    static constexpr uint16 kHearsBit = 0x2;

    bool reread(Shape& s);
    // The tag's entry in the tag table, numbered now if it is new.
    const std::pair<const std::string, uint32_t>& numbered(const std::string& tag);
    const Interest* interestOf(const SceneObject& o);

    std::unordered_map<std::string, uint32_t> tagIds_;  // every tag seen, numbered as first seen
    std::map<std::vector<const Description*>, std::unique_ptr<Interest>> interests_;  // by hooked behaviours
    Interest nobody_;  // an object without contact hooks
    std::vector<const Description*> hooked_;  // kept for looking up, so reading asks nothing of the heap
    bool refiltered_ = false;
};

}  // namespace hop::physics
