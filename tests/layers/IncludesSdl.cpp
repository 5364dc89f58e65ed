// A behaviour that reaches for SDL directly. The build must refuse it.
#include <SDL2/SDL.h>
