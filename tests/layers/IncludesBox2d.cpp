// A behaviour that reaches for Box2D directly. The build must refuse it.
#include <box2d/box2d.h>
