#pragma once
// Who hears of a collider's contacts: its object's tag, and the tags the contact hooks of that
// object's behaviours react to. As Box2D's contact filter it leaves out the pairs nobody hears
// of, except that two solid colliders still pair, to push each other apart.

#include "engine/physics/PhysicsShapes.h"

#include <box2d/box2d.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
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

    /// Makes the records of the tags and interests of a busy stage ahead, with room in their
    /// lists, so that its first objects ask nothing of the heap. Does nothing once a tag is read.
    void makeRecordsAhead();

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

    // The interest of one set of hooked behaviours, in the order their object holds them.
    struct Hearers {
        std::vector<const Description*> behaviours;
        Interest interest;
    };

    bool reread(Shape& s);
    // The tag's number, and its name as kept here; numbered now if it is new.
    std::pair<const std::string*, uint32_t> numbered(const std::string& tag);
    const Interest* interestOf(const SceneObject& o);

    // Every tag seen, numbered as first seen. Few tags, rarely looked up (a collider's tag is
    // read again only when it changes), so a list; the names keep their places once made.
    std::vector<std::string> tags_;      // made ahead, with room for a tag's name
    size_t tagCount_ = 0;                // how many of them are used
    std::deque<std::string> moreTags_;  // past those (a deque, so names stay where they are)
    // The interests made so far, and records made ahead for the next ones, with room in their
    // lists, so that the first object of a kind to appear in play asks nothing of the heap.
    std::vector<std::unique_ptr<Hearers>> interests_;
    std::vector<std::unique_ptr<Hearers>> spareInterests_;
    Interest nobody_;  // an object without contact hooks
    std::vector<const Description*> hooked_;  // kept for looking up, so reading asks nothing of the heap
    bool refiltered_ = false;
    bool madeAhead_ = false;
};

}  // namespace hop::physics
