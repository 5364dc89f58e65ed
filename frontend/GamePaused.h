#pragma once
// Stops and resumes a game stage. The pause button toggles between running and paused with
// the pause dialog showing; the back key (or E) stops the game and asks whether to leave.
// Stopping is the time scale at 0: timers, delayed calls, tweens and physics stand still.

#include "platform/Describe.h"

namespace hop {

class GamePaused : public Behaviour {
public:
    ObjectRef PausIcn;     // shown while the game runs
    ObjectRef RmeIcon;     // shown while paused by the pause button
    ObjectRef pausDia;     // the pause dialog
    ObjectRef backButton;  // the leave-the-game dialog
    TemplateRef SFX_ButtonPress;

    void start() override;
    /// The back key is tested as held, not as gone down: once stopped, holding it does nothing more.
    void frame() override;

    /// The pause button: toggles running and paused, with a sound. It also ends a stop that
    /// the back key began, leaving the leave dialog open.
    void ButtonPressed();
    /// The leave button: time runs again before the title scene loads. From then on the stage
    /// is on its way out and neither the back key nor the pause button stops time again, so
    /// the title starts running whatever else happens in the frame of the press.
    void ExitPressed();
    /// The stay button: closes the leave dialog and resumes.
    void NotExitPressed();
    static void describe(Describe<GamePaused>& d);

private:
    void checkPauseStatus();
    void playButtonSound();

    bool pause = false;
    bool leaving = false;  // set by ExitPressed for the rest of the stage
};

}  // namespace hop
