// The process's table of open stored objects, from object GUID to controller, shared by every
// persistence manager of the process. It holds no reference: a controller leaves it when its
// last reference goes. Not locked: used on the apartment that opened the objects.
#pragma once

#include "Common/ValMap.h"

class PropSetController;

ValMap<GUID, PropSetController*>& OpenObjects();
