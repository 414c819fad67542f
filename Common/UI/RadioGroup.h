// Data exchange of a group of radio buttons with consecutive ids, as one index.
#pragma once

#include "platform/ui/dialog.h"

// Saving: index := the position of the checked button among firstId..lastId (-1: none checked).
// Loading: checks the button at `index` and unchecks the others (none for an index outside).
void ExchangeRadioGroup(DataExchange& dx, int firstId, int lastId, int& index);
