#pragma once
// The time bonus on the stage-clear display: the seconds left on the stopped clock, rounded
// to a whole number (a half to the even neighbour). It shows the bonus, sends a "+N" text
// flying to the score label a second later, and pays the bonus when the text arrives.

#include "platform/Describe.h"

#include <cstdint>

namespace hop {

class TimeBonusManager : public Behaviour {
public:
    ObjectRef thisText;
    TemplateRef Tmpl_TextFly;
    ObjectRef TextSpnPos;
    TemplateRef SFX_PlusScor;
    TemplateRef SFX_BonusScoreText;

    void start() override;
    void TextInstan();
    void AddScor();

    static void describe(Describe<TimeBonusManager>& d);

private:
    int32_t thisTmrInt = 0;
    ObjectRef thisTextFlyObject;
    ObjectRef scoreTarg;
};

/// Seconds left as a whole bonus: to the nearest whole number, a half to the even one.
int32_t timeBonus(float secondsLeft);

}  // namespace hop
