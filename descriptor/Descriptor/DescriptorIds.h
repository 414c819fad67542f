// The class ids of the Descriptor library, the property it shows, and the ids of its resources.
#pragma once

#include "platform/base/guid.h"

// The description control, the name-and-description editor and the library's action handler.
inline constexpr CLSID CLSID_Descriptor = MakeGuid("{7DF7B625-CEDC-11D4-B3B0-0020781C2204}");
inline constexpr CLSID CLSID_StdPropAnnotation = MakeGuid("{6A1D0FD9-38AB-442C-AA78-E0A54999B673}");
inline constexpr CLSID CLSID_DescriptorActionHandler =
    MakeGuid("{6C3729E0-CF43-11D4-B3B0-0020781C2204}");

// An object's formatted description.
inline constexpr GUID PropID_DescriptionHtml = MakeGuid("{26217A95-212E-11D2-A2E3-000000000000}");

// The phases of population the library takes part in.
inline constexpr long kDescriptorRegisterPhases = 0x10;

namespace descriptor {

// The editor's form (201), its controls and its toolbar (205, hot pictures 206) with the commit
// and revert commands.
inline constexpr int kEditorForm = 201;
inline constexpr int kDescriptionEdit = 201;
inline constexpr int kNameEdit = 202;
inline constexpr int kNameLabel = 203;
inline constexpr int kDescriptionLabel = 204;
inline constexpr unsigned kToolbar = 205;
inline constexpr unsigned kToolbarHot = 206;
inline constexpr unsigned kCommitCommand = 32774;
inline constexpr unsigned kRevertCommand = 32776;
// What an edit of the form tells the form of its focus (WM_NOTIFY codes).
inline constexpr unsigned kEditFocusGained = 0x600;
inline constexpr unsigned kEditFocusLost = 0x601;

}  // namespace descriptor
