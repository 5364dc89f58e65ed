#pragma once
// Small-block pools for scene objects and components. Objects of the same size come from the
// same slabs, so a frame's walk over thousands of behaviours touches memory in order, and
// objects made and removed every frame (trail dots) reuse blocks instead of calling malloc.

#include "platform/PoolAllocator.h"
