// The server object's own exception: it cannot run (no persistence manager). A class factory
// answers E_ABORT for it.
#pragma once

#include "platform/base/exception.h"

namespace curator {

class AbortException : public CException {};

}  // namespace curator
