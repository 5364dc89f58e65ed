#pragma once
// The shooter's stage manager: one per stage scene. It opens the stage (play starts 3.5 s
// after the scene loads), makes the first cannon and every replacement, keeps the lives and
// the spare-life icons, switches the special-weapon shield on when that pickup is taken, and
// ends the stage with a stage clear (next scene 4 s later) or a game over. Its class-level
// flags are how the wave, the shots and the cannon report to it; the lives survive scene
// changes, so a game carries on from stage to stage.

#include "platform/Describe.h"

#include <cstdint>

namespace hop {

class Inv_AppManager : public Behaviour {
public:
    bool isFstStg = false;
    SceneName nxtStgNme;
    TemplateRef prf_Plyr;
    ObjectRef spnPos_In;
    ObjectRef spnPos_Si;
    ObjectRef StgClrObj;
    ObjectRef GmeOvrObj;
    ObjectRef Lfe_0, Lfe_1, Lfe_2;
    ObjectRef GAMEOVERTEXT_presentScore;
    ObjectRef GAMEOVERTEXT_bestScore;
    ObjectRef Shld;
    bool cnPlyAd = false;

    /// Play is running: the wave marches and fires, the spawners spawn.
    static inline bool inPly = false;
    /// Lives left, the cannon in play included.
    static inline int32_t STA_lfeCnt = 0;
    /// The cannon has just been destroyed.
    static inline bool lfeMinus = false;
    /// The wave has no aliens left.
    static inline bool STA_StgClr = false;
    /// This stage begins a game (the score display resets the score).
    static inline bool STA_isFstStg = false;

    void start() override;
    void frame() override;

    void ChekLfe();
    void StrtStg();
    void IniSpnShp();
    void ReSpnShp();
    void LdNxtStgN();
    void ShowAnAd();

    static void describe(Describe<Inv_AppManager>& d);

private:
    void gameOver();
    void spawnCannonAt(const ObjectRef& marker);
};

}  // namespace hop
