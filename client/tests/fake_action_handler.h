// The class of the stand-in action handler (fake_action_handler.cpp): the search action and a
// second action of the tests' own give the test control's class, every other action
// PEL_E_ACTIONNOTHANDLED.
#pragma once

#include "platform/base/guid.h"

inline constexpr CLSID CLSID_FakeActionHandler = MakeGuid("{FA4E0003-0A68-11D5-B3B2-0020781C2204}");

inline constexpr GUID ActionID_TestOther = MakeGuid("{C105E000-0000-4000-8000-0000000000A2}");
