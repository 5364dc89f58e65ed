#pragma once
// The score multiplier. Every scoring hit charges a meter by 0.15 and the meter drains over
// 15 s; once full it switches the multiplier on (a sound, a burst, its label and an
// announcement), and while the full meter drains back to empty every hit scores five times
// its plain value. No charge is taken while the multiplier is on.

#include "platform/Describe.h"

namespace hop {

class MultiScoreManager : public Behaviour {
public:
    ObjectRef sldeObject;
    ObjectRef TEXT_X3isAtive;
    TemplateRef SFX_MultiIs;
    TemplateRef TEXT_X3Bon;
    TemplateRef Explo_LfeRfll;

    /// A scoring hit owes the meter a charge.
    static inline bool plsMulti = false;
    /// The multiplier is on.
    static inline bool multiIsAlve = false;

    void start() override;
    void frame() override;

    static void describe(Describe<MultiScoreManager>& d);

private:
    float meter() const;
    void setMeter(float value);

    ObjectRef thisTextX3Bon;
};

}  // namespace hop
