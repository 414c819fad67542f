// The population entry points that an installable component library exports for the database
// administration: the driver loads the library for one call at a time and calls them with no
// arguments.
//
//   PellinRegisterInfo: the mask of population phases the component takes part in (bit 0 is
//     ignored; 0x2, 0x4, 0x8, 0x10, ... each name a phase).
//   PellinRegister: installs the component's stock objects into the new database; 0 done, a
//     positive value asks to be called again in a later round, a negative value is a failure.
#pragma once

#include "platform/base/types.h"

using PellinRegisterInfoFn = LONG (*)();
using PellinRegisterFn = LONG (*)();

// The phases of the store components.
constexpr LONG kPellinPhaseStore = 0x4;      // Vault
constexpr LONG kPellinPhaseHandlers = 0x10;  // CoreKinds, PelItem, AttributeHost, SaveBroker, IdBag
constexpr LONG kPellinPhaseIndexes = 0x100;  // NameIndex
