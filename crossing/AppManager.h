#pragma once
// The stage manager of the crossing game: one per stage scene. It keeps the lives and their
// icons, creates each new frog, counts the frogs that get home, and ends the stage with a
// stage clear (fourth frog home) or a game over (last life lost, or the clock run out).
// Its class-level flags are how the frog, the clock and the pickups report to it; they and
// the lives survive scene changes, so a game carries on from stage to stage.

#include "platform/Describe.h"

#include <cstdint>

namespace hop {

class AppManager : public Behaviour {
public:
    TemplateRef tmpl_Froggy;
    ObjectRef FroggySpnPos;
    bool firstStge = false;
    ObjectRef GO_Display;
    ObjectRef Clear_Display;
    ObjectRef UI_Life0, UI_Life1, UI_Life2;
    TemplateRef SFX_Dittie0, SFX_Dittie1, SFX_Dittie2, SFX_Dittie3;
    SceneName nxtStgeString;
    bool canPlayAds = false;

    // Shared with the frog, the clock and the pickups.
    static inline bool isPlaying = false;
    static inline bool isDead = false;
    static inline bool gotToTarget = false;
    static inline bool outOfTime = false;
    static inline int32_t lfeCount = 0;
    static inline bool target0Done = false;
    static inline bool target1Done = false;
    static inline bool target2Done = false;
    static inline bool target3Done = false;
    static inline bool STATIC_firstStge = false;
    static inline float static_stgTme = 0;

    void start() override;
    void frame() override;

    void ChkLives();
    void SpnFrog();
    void loadNxtStge();
    void showAnAdvert();
    void ShwLB();

    static void describe(Describe<AppManager>& d);

private:
    void gameOver();

    int32_t targetCounter = 0;
    ObjectRef adObj;
    ObjectRef LBObj;
};

}  // namespace hop
