#pragma once
// Places the stage's three bases as the stage starts: each base's root goes to its marker,
// a tenth of a unit to the left, at depth 0. The bases then lose pieces to the shots of both
// sides for the rest of the stage; nothing rebuilds them.

#include "platform/Describe.h"

namespace hop {

class BseManager : public Behaviour {
public:
    ObjectRef Posit0, Posit1, Posit2;
    ObjectRef Bse0, Bse1, Bse2;

    void start() override;

    static void describe(Describe<BseManager>& d);
};

}  // namespace hop
