#pragma once
// The loading scene's clock: after a set time it loads the next scene. A "loading" text
// appears 5 s after the start, so it only shows when the wait is longer than that. It can also
// ask for the game-centre sign-in at start.

#include "platform/Describe.h"

namespace hop {

class ScreenMang : public Behaviour {
public:
    float time = 0;           // seconds before the next scene loads
    SceneName sceneString;    // the next scene
    ObjectRef TEXT_Loading;   // hidden at start
    bool signInGameCenter = false;

    void start() override;
    void loadScene();
    void loadingText();
    static void describe(Describe<ScreenMang>& d);
};

}  // namespace hop
