// The properties in which a web envelope keeps its values, each in the object's own property set
// (docs/formats/envelopes.md). The switches are stored as the mere presence of an empty property.
#pragma once

#include "platform/base/guid.h"

// Read and written through the URI handler, with the URI-to-object index kept current.
inline constexpr GUID PropID_WebSource = MakeGuid("{9D9F58C6-B759-43B6-9560-AB682EEA5246}");
inline constexpr GUID PropID_WebRootLookup = MakeGuid("{DF68EF64-4E89-4827-8271-0D9CF18978F7}");
// Strings.
inline constexpr GUID PropID_WebFolderUrl = MakeGuid("{FD508D13-E5F2-4B0D-B345-CEE64946013B}");
inline constexpr GUID PropID_WebPageFile = MakeGuid("{8C5F255F-4BF5-49C6-9EB3-99DD4AAB4A3E}");
inline constexpr GUID PropID_WebFolderName = MakeGuid("{CD1C20DF-E995-44EC-AE8D-AA27768ADD95}");
// A 32-bit number.
inline constexpr GUID PropID_WebTime = MakeGuid("{86E28063-C4F0-4DB6-AE5A-6D48C071602F}");
// Switches.
inline constexpr GUID PropID_WebOverwrite = MakeGuid("{98E99088-56FD-414C-88E9-CFB4CA31AFCC}");
inline constexpr GUID PropID_WebLinkOnly = MakeGuid("{DFB6DE1B-7158-40BD-A582-3F2EA0EC70D1}");
inline constexpr GUID PropID_WebDeleteFolder = MakeGuid("{F906E8C5-B331-4605-A96F-3E827589C495}");
inline constexpr GUID PropID_WebReserved = MakeGuid("{04506428-E326-4D53-A731-99A9A5CFEBCA}");
inline constexpr GUID PropID_WebCallerFlag = MakeGuid("{D555B59B-DD0B-489D-AF32-B81ED4ECA825}");
inline constexpr GUID PropID_WebSourcesDropped = MakeGuid("{7AA0AA85-522D-48C9-A002-10DC3EFCF5CA}");
// Not stored: reported in place of a property when more than one changed.
inline constexpr GUID PropID_ManyChanged = MakeGuid("{4986C782-E387-4CDE-8C8B-444D2B2E3207}");
