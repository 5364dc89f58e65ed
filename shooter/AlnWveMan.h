#pragma once
// The alien wave, on the object whose children are the aliens. It flies the wave into place
// as the stage opens, marches it sideways while play runs, turns it and steps it down when an
// alien touches a reset marker, counts the aliens after every kill, and at each of five
// counts takes a new speed and rate of fire. It plays the two-note march, faster as the wave
// speeds up, and reports the stage clear when no alien is left.

#include "platform/Describe.h"

#include <cstdint>
#include <vector>

namespace hop {

class AlnWveMan : public Behaviour {
public:
    float spd = 0;
    float freSpd = 0;
    ObjectRef fstWvePos;
    ObjectRef l_Bnd, r_Bnd;
    ObjectRef t_Bnd, b_Bnd;
    int32_t Chk_1 = 0, Chk_2 = 0, Chk_3 = 0, Chk_4 = 0, Chk_5 = 0;
    float spd_1 = 0, spd_2 = 0, spd_3 = 0, spd_4 = 0, spd_5 = 0;
    float freSpd_1 = 0, freSpd_2 = 0, freSpd_3 = 0, freSpd_4 = 0, freSpd_5 = 0;
    TemplateRef SFX_WveEnt;
    TemplateRef SFX_AlnWve0, SFX_AlnWve1;

    /// An alien touched a reset marker: turn the wave.
    static inline bool cgeDirec = false;
    /// The wave is turning: no sideways march.
    static inline bool isMveDn = false;
    /// Aliens found by the last count.
    static inline int32_t AlnCnt = 0;
    /// An alien was destroyed: count again.
    static inline bool cntAlNow = false;
    /// The wave speed in force.
    static inline float St_WveSpd = 0;
    /// The largest delay between two shots of one alien in force, in seconds.
    static inline float St_FreSped = 0;

    void start() override;
    void frame() override;

    void CntWav();
    void moveWveDn();
    void rstMvement();
    void WveEnterSFX();

    static void describe(Describe<AlnWveMan>& d);

private:
    float dection = 0;
    float vertIncrement = 0;
    bool Chk1_Comp = false, Chk2_Comp = false, Chk3_Comp = false, Chk4_Comp = false, Chk5_Comp = false;
    // The aliens of each kind that the last count found.
    std::vector<ObjectRef> Al1_Amount, Al2_Amount, Al3_Amount;
    float WaveSfxTmr = 0;
    bool plyWhiAlnWveSFX = false;
};

}  // namespace hop
