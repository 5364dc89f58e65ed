// A behaviour operation whose arguments would not fit in a delayed call's record. The build
// must refuse to describe it.
#include "platform/Describe.h"

namespace hop {

struct Placer : Behaviour {
    void Place(Vec3 from, Vec3 to, Vec3 facing) { (void)from, (void)to, (void)facing; }
    static void describe(Describe<Placer>& d) { d.name("Placer").operation("Place", &Placer::Place); }
};

void describePlacer(Description& d) {
    Describe<Placer> describe(d);
    Placer::describe(describe);
}

}  // namespace hop
