// A behaviour that reaches into the engine's own headers. The build must refuse it.
#include "engine/scene/World.h"
