// The picker's tests answer dialogs with the shared helper.
#pragma once

#include "testsupport/dialog_answer.h"

namespace pickertest {

using tamsel::testing::DialogAnswer;

}  // namespace pickertest
