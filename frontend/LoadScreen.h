#pragma once
// A button that leads to another scene: it clicks, squashes and swells, and 0.75 s later
// loads its scene. A second press in that time plays it all again; the first load wins.

#include "platform/Describe.h"

namespace hop {

class LoadScreen : public Behaviour {
public:
    SceneName sceneName;
    TemplateRef SFX_PressedButton;

    /// Bound to the button.
    void loadScene();
    void LoadNow();
    static void describe(Describe<LoadScreen>& d);
};

}  // namespace hop
