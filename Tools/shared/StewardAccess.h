// The administration component's object as the database tools reach it: SimpleStoreSteward for
// IStoreSteward, in-process or from a local or remote server.
#pragma once

#include "Common/COM/Face.h"
#include "client/StoreSteward.h"

// The steward; empty when it cannot be made, with the runtime's answer reported and in *result.
Face<IStoreSteward> CreateStoreSteward(HRESULT* result = nullptr);
