#pragma once
// The state dump of the headless runner: frame, time, scene, time scale, every class-level
// shared variable, every live object (transform and what it shows or plays) and the
// preferences. Tools and scenario tests compare these.

#include "engine/scene/World.h"

#include <nlohmann/json.hpp>

namespace hop {

nlohmann::json dumpState(const World& world);

}  // namespace hop
