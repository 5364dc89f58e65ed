#include "shooter/AlnWveMan.h"

#include "platform/Engine.h"
#include "platform/SceneHelpers.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/Tween.h"
#include "shooter/Inv_AppManager.h"

namespace hop {

void AlnWveMan::start() {
    cgeDirec = false;
    dection = positionOf(r_Bnd).x - positionOf(l_Bnd).x;
    vertIncrement = (positionOf(t_Bnd).y - positionOf(b_Bnd).y) / 40;
    CntWav();
    St_WveSpd = spd;
    St_FreSped = freSpd;
    // In place between 2 and 3 s; play begins at 3.5 s.
    const Vec3 to = positionOf(fstWvePos);
    engine().tweens().moveTo(object(), {{"x", to.x}, {"y", to.y}, {"easetype", "linear"}, {"delay", 2}, {"time", 1}});
    schedule(&AlnWveMan::WveEnterSFX, 2.0f);
    isMveDn = false;
}

// Each level is applied by the first count at or below its threshold and never again in this
// stage; one count may apply several, and the last of them wins.
void AlnWveMan::CntWav() {
    const auto find = [this](std::vector<ObjectRef>& into, std::string_view tag) {
        into.clear();
        for (SceneObject* alien : engine().findAllByTag(tag)) into.emplace_back(alien);
    };
    find(Al1_Amount, "Alien0");
    find(Al2_Amount, "Alien1");
    find(Al3_Amount, "Alien2");
    AlnCnt = static_cast<int32_t>(Al1_Amount.size() + Al2_Amount.size() + Al3_Amount.size());

    struct Level {
        int32_t threshold;
        bool& applied;
        float speed, shotDelay;
    };
    const Level levels[] = {
        {Chk_1, Chk1_Comp, spd_1, freSpd_1}, {Chk_2, Chk2_Comp, spd_2, freSpd_2},
        {Chk_3, Chk3_Comp, spd_3, freSpd_3}, {Chk_4, Chk4_Comp, spd_4, freSpd_4},
        {Chk_5, Chk5_Comp, spd_5, freSpd_5},
    };
    for (const Level& level : levels) {
        if (AlnCnt <= level.threshold && !level.applied) {
            level.applied = true;
            spd = level.speed;
            freSpd = level.shotDelay;
        }
    }

    // Every count that finds the wave empty reports it again.
    if (AlnCnt <= 0) Inv_AppManager::STA_StgClr = true;
    St_WveSpd = spd;
    St_FreSped = freSpd;
}

void AlnWveMan::frame() {
    const float dt = engine().time().delta;
    // At speed 1 the wave crosses the distance between the bounds in 240 s.
    if (!isMveDn && Inv_AppManager::inPly) object().translateOwn({dection / 240 * spd * dt, 0, 0});
    if (cntAlNow) {
        cntAlNow = false;
        schedule(&AlnWveMan::CntWav, 0.1f);
    }
    // The timer runs at half speed, so the notes come every 20 / speed seconds of play.
    if (AlnCnt > 0 && Inv_AppManager::inPly) WaveSfxTmr += dt / 2;
    if (St_WveSpd != 0 && WaveSfxTmr >= 10 / St_WveSpd) {
        engine().create(plyWhiAlnWveSFX ? SFX_AlnWve1 : SFX_AlnWve0);
        plyWhiAlnWveSFX = !plyWhiAlnWveSFX;
        WaveSfxTmr = 0;
    }
    if (cgeDirec) {
        cgeDirec = false;
        dection = -dection;
        isMveDn = true;
        moveWveDn();
    }
}

// The march stops for half a second; the wave steps down between 0.2 and 0.4 s of it.
void AlnWveMan::moveWveDn() {
    engine().tweens().moveBy(object(), {{"y", -vertIncrement}, {"time", 0.2f}, {"easetype", "linear"}, {"delay", 0.2f}});
    schedule(&AlnWveMan::rstMvement, 0.5f);
}

void AlnWveMan::rstMvement() { isMveDn = false; }

void AlnWveMan::WveEnterSFX() { engine().create(SFX_WveEnt); }

void AlnWveMan::describe(Describe<AlnWveMan>& d) {
    d.name("AlnWveMan")
        .summary("The alien wave: fly-in, march, turns, the count's speed levels, the march sound and the stage clear")
        .setting("spd", &AlnWveMan::spd)
        .setting("freSpd", &AlnWveMan::freSpd)
        .setting("fstWvePos", &AlnWveMan::fstWvePos)
        .setting("l_Bnd", &AlnWveMan::l_Bnd)
        .setting("r_Bnd", &AlnWveMan::r_Bnd)
        .setting("t_Bnd", &AlnWveMan::t_Bnd)
        .setting("b_Bnd", &AlnWveMan::b_Bnd)
        .setting("Chk_1", &AlnWveMan::Chk_1)
        .setting("Chk_2", &AlnWveMan::Chk_2)
        .setting("Chk_3", &AlnWveMan::Chk_3)
        .setting("Chk_4", &AlnWveMan::Chk_4)
        .setting("Chk_5", &AlnWveMan::Chk_5)
        .setting("spd_1", &AlnWveMan::spd_1)
        .setting("spd_2", &AlnWveMan::spd_2)
        .setting("spd_3", &AlnWveMan::spd_3)
        .setting("spd_4", &AlnWveMan::spd_4)
        .setting("spd_5", &AlnWveMan::spd_5)
        .setting("freSpd_1", &AlnWveMan::freSpd_1)
        .setting("freSpd_2", &AlnWveMan::freSpd_2)
        .setting("freSpd_3", &AlnWveMan::freSpd_3)
        .setting("freSpd_4", &AlnWveMan::freSpd_4)
        .setting("freSpd_5", &AlnWveMan::freSpd_5)
        .setting("SFX_WveEnt", &AlnWveMan::SFX_WveEnt)
        .setting("SFX_AlnWve0", &AlnWveMan::SFX_AlnWve0)
        .setting("SFX_AlnWve1", &AlnWveMan::SFX_AlnWve1)
        .shared("cgeDirec", &AlnWveMan::cgeDirec)
        .shared("isMveDn", &AlnWveMan::isMveDn)
        .shared("AlnCnt", &AlnWveMan::AlnCnt)
        .shared("cntAlNow", &AlnWveMan::cntAlNow)
        .shared("St_WveSpd", &AlnWveMan::St_WveSpd)
        .shared("St_FreSped", &AlnWveMan::St_FreSped)
        .operation("CntWav", &AlnWveMan::CntWav)
        .operation("moveWveDn", &AlnWveMan::moveWveDn)
        .operation("rstMvement", &AlnWveMan::rstMvement)
        .operation("WveEnterSFX", &AlnWveMan::WveEnterSFX);
}

}  // namespace hop
