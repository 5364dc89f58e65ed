#pragma once
// The plain object model a programmer might write instead of the engine: heap objects with a
// virtual frame step. The concrete type lives in its own file, as game types would, so the
// loop over them makes real virtual calls.

#include <cstdint>
#include <memory>

namespace hop::bench {

struct PlainObject {
    virtual ~PlainObject() = default;
    virtual void frame() = 0;
};

std::unique_ptr<PlainObject> makePlainTicker(int64_t* ticks);

}  // namespace hop::bench
