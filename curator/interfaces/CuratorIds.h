// The fixed ids of the category database server: its classes, the root and the store's own
// categories, and the properties of a stored category and of a member object.
#pragma once

#include "platform/base/guid.h"

// The server object and the session set (one running server per user).
inline constexpr CLSID CLSID_Curator = MakeGuid("{9FFFCBC0-3799-11D2-95BF-00006E248512}");
inline constexpr CLSID CLSID_CuratorSessionSet = MakeGuid("{C89BD2B6-E4FC-4C57-8CE6-F38BD03642E0}");

// The root category: the one category without a parent. It is never deleted.
inline constexpr GUID ArkID_Root = MakeGuid("{5E5FEF80-3EB1-11D2-95C2-00006E248512}");
// The category "Local Persist Manager", whose installed handler is the process's persistence
// manager.
inline constexpr GUID ArkID_LocalPersistManager =
    MakeGuid("{7FDCC9C0-5A17-11D3-BD4B-00C0F01CA6A0}");

// The category "Version" under the root: its stored object holds the database version as a
// string property (the string encoding of the typed handlers), "2.0" for a database of this
// release. A database without it, or with a lower version, was made by an earlier release.
inline constexpr GUID ArkID_Version = MakeGuid("{A70869B7-937E-4D00-B9BF-FADCE1A9A0C4}");
inline constexpr GUID PropID_Version = MakeGuid("{9148065B-AB2B-44B2-BB41-94D662CFC5BE}");

// Properties of a stored category. The marker's presence (an empty property) is what makes a
// stored object a category. Its name is in PropID_Name (store/interfaces/CoreKinds.h) as a counted
// string (32-bit byte count, then the bytes). The four lists: a 32-bit count, then that many
// 16-byte GUIDs.
inline constexpr GUID PropID_CategoryMarker = MakeGuid("{8B6B8860-9E57-11D3-88EF-00C0F01CA6A0}");
inline constexpr GUID PropID_CategoryObjects = MakeGuid("{4815FC50-3F8E-11D2-95C2-00006E248512}");
inline constexpr GUID PropID_CategorySubcats = MakeGuid("{4815FC51-3F8E-11D2-95C2-00006E248512}");
inline constexpr GUID PropID_CategoryParents = MakeGuid("{4815FC52-3F8E-11D2-95C2-00006E248512}");
inline constexpr GUID PropID_CategoryHandlers = MakeGuid("{9C872A80-209B-11D3-BD4B-00C0F01CA6A0}");

// A member object's own record of the categories that hold it (a GUID list in the property
// encoding: the GUIDs back to back). Categories record their parents in PropID_CategoryParents.
inline constexpr GUID PropID_Parents = MakeGuid("{4C2EED00-92C6-11D3-88EF-00C0F01CA6A0}");
