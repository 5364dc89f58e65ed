// A behaviour that reaches for SDL through SDL's own include folder. The build must refuse it.
#include <SDL.h>
