/*
 * Makes heap objects whose virtual frame step adds one to the caller's counter.
 */
#include "bench/PlainObjects.h"

namespace hop::bench {

namespace {
struct PlainTicker final : PlainObject {
    // Borrowed and never null-checked; must stay valid through the last frame().
    int64_t* ticks;
    explicit PlainTicker(int64_t* t) : ticks(t) {}
    void frame() override { ++*ticks; }
};
}  // namespace

std::unique_ptr<PlainObject> makePlainTicker(int64_t* ticks) { return std::make_unique<PlainTicker>(ticks); }

}  // namespace hop::bench
