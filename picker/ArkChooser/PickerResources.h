// The picker's resources besides the tree's pictures (PickerResources.cpp).
#pragma once

#include "platform/ui/resources.h"

// Adds them to a module's table; PickerModule() does, once.
void AddPickerResources(ResourceTable& table);
