// The keyed containers of the client library.
#pragma once

#include "Common/ValList.h"
#include "Common/ValMap.h"
