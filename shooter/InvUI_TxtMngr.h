#pragma once
// The shooter's score display. It owns the running score, shows it with the best score
// during play and on the game-over display, all with six digits, and stores a new best under
// "TopScore", the key the crossing game shares. Writers of the score raise chckScreDisplay;
// the display refreshes once in its next frame step.

#include "platform/Describe.h"

#include <cstdint>

namespace hop {

class InvUI_TxtMngr : public Behaviour {
public:
    ObjectRef TEXT_presentScore;
    ObjectRef TEXT_bestScore;
    ObjectRef GAMEOVERTEXT_presentScore;
    ObjectRef GAMEOVERTEXT_bestScore;

    /// The running game's score; it carries over from stage to stage.
    static inline int32_t presScre = 0;
    /// The score changed: refresh the labels.
    static inline bool chckScreDisplay = false;

    void start() override;
    void frame() override;
    void scoreDisplay();

    static void describe(Describe<InvUI_TxtMngr>& d);
};

}  // namespace hop
