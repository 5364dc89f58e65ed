#pragma once
// The player's cannon. Keys and the on-screen buttons slide it between the two reset markers
// and fire it. One ordinary shot is in the air at a time: firing lowers cnFre and the shot's
// first contact raises it again. Pickups taken by the shots arm the special weapons, which
// change what a firing releases: multi-fire, quad fire and unlimited fire for 2.5 s, and one
// power shot. Movement and firing go by frames, not by time: the cannon's speed follows the
// frame rate, which is why the stage asks for 600 frames a second.

#include "platform/Describe.h"

namespace hop {

class Plyer_Contrl : public Behaviour {
public:
    // Muzzles (parts of the cannon, on while their shot is ready) and the shots they release.
    ObjectRef dply_NrmlFre;
    TemplateRef prf_NrmlFre;
    TemplateRef SFX_NrmlFre, SFX_MF, SFX_QF, SFX_PB;
    ObjectRef dply_MF_45, dply_MF_315;
    TemplateRef MF_Bull45, MF_Bull315;
    ObjectRef dply_QF0, dply_QF1, dply_QF2, dply_QF3;
    TemplateRef QF_Bull0, QF_Bull1, QF_Bull2, QF_Bull3;
    ObjectRef dply_PB;
    TemplateRef PB_Bull;

    /// The cannon may fire.
    static inline bool cnFre = false;
    /// A pickup was just taken: the shield, multi-fire, quad fire, unlimited fire.
    static inline bool SW_SH_Trigger = false;
    static inline bool SW_MF_Trigger = false;
    static inline bool SW_QF_Trigger = false;
    static inline bool SW_UF_Trigger = false;
    /// The special weapon is armed.
    static inline bool MF_Actve = false;
    static inline bool QF_Actve = false;
    static inline bool UF_Actve = false;
    static inline bool PB_Actve = false;

    void start() override;
    void frame() override;

    void TnOffSW();
    void AlowFreAftSW();

    static void describe(Describe<Plyer_Contrl>& d);

private:
    void stepLeft();
    void stepRight();
    void fire();

    ObjectRef scrBnd_Left;
    ObjectRef scrBnd_Right;
};

}  // namespace hop
