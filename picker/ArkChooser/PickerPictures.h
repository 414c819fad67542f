// The module whose resources hold the picker's pictures (PickerIds.h names them); they are added
// on the first call.
#pragma once

#include "platform/ui/resources.h"

HINSTANCE PickerModule();
