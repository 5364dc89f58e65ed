#pragma once
// A card over the screen that a button opens and that a tap anywhere, or the back key, closes:
// the title's how-to-play panel. The scene goes on behind it. The panel carries a button of its
// own over the whole screen, bound to `close`, so a tap meant to close it never reaches the
// buttons beneath.

#include "platform/Describe.h"

namespace hop {

class PopupPanel : public Behaviour {
public:
    ObjectRef panel;         // switched on by open, off by close
    TemplateRef pressSound;  // made by open and close

    /// The panel starts closed, whatever the scene data left it.
    void start() override;
    /// The back key closes an open panel in the frame it goes down; a key already held when
    /// the panel opened does not close it.
    void frame() override;
    /// Bound to the button that opens the panel; nothing when it is open already.
    void open();
    /// Bound to the panel's own button; nothing when it is closed already.
    void close();
    static void describe(Describe<PopupPanel>& d);

private:
    bool isOpen() const;
    void show(bool on);
};

}  // namespace hop
