// A crossing behaviour that reaches into the front end's folder. The build must refuse it.
#include "frontend/TitScrnMgr.h"
