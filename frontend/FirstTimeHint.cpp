#include "frontend/FirstTimeHint.h"

#include "platform/Engine.h"
#include "platform/Preferences.h"
#include "platform/SceneObject.h"

namespace hop {

namespace {
// Closer than this, two positions a frame apart count as standing still: a body at rest may
// be put back a rounding error away from where it was.
constexpr float kStill = 1e-4f;
}  // namespace

void FirstTimeHint::start() {
    if (!preferenceKey.empty() && engine().prefs().getInt(preferenceKey) != 0) object().setActive(false);
}

void FirstTimeHint::frame() {
    SceneObject* watched = engine().findFirstByTag(watchedTag);
    if (!watched) {
        watched_ = {};
        return;
    }
    const Vec3 at = watched->position();
    if (watched_.get() != watched) {
        watched_ = watched->ref();
        standing_ = false;
        last_ = at;
        return;
    }
    // Where it stands once it has settled, not where it was made: a new object may be put in
    // its place in its first frames.
    if (!standing_) {
        if ((at - last_).length() < kStill) {
            standing_ = true;
            spot_ = at;
        }
        last_ = at;
        return;
    }
    if ((at - spot_).length() < distance) return;
    if (!preferenceKey.empty()) engine().prefs().setInt(preferenceKey, 1);
    object().setActive(false);
}

void FirstTimeHint::describe(Describe<FirstTimeHint>& d) {
    d.name("FirstTimeHint")
        .summary("A hint shown until the player first moves, remembered so that it never shows again")
        .setting("preferenceKey", &FirstTimeHint::preferenceKey)
        .setting("watchedTag", &FirstTimeHint::watchedTag)
        .setting("distance", &FirstTimeHint::distance);
}

}  // namespace hop
