// The handler classes of the CoreKinds library, their type categories and the well-known property
// ids of the handlers. All classes are in-process, apartment-threaded and aggregatable; each
// answers its typed interface and IPelPersist (store/interfaces/PelPersist.h).
//
// The CoreKinds population entry point installs the type categories below under the root
// category, each with its handler classes; a handler class is reached through the category that
// names it (ICategory::GetHandlerClsid, IPelItem::AggregateHandler with the ArkID below).
#pragma once

#include "platform/base/guid.h"

// Classes, ProgIDs "Pellin.CoreKind.GuidHandler" etc. (see the registration table of the library).
inline constexpr CLSID CLSID_GuidHandler = MakeGuid("{483ACEED-554E-11D3-BD4B-00C0F01CA6A0}");
inline constexpr CLSID CLSID_StringHandler = MakeGuid("{483ACEEF-554E-11D3-BD4B-00C0F01CA6A0}");
inline constexpr CLSID CLSID_NumericHandler = MakeGuid("{1827C3E1-5E20-11D3-BD4B-00C0F01CA6A0}");
inline constexpr CLSID CLSID_Name = MakeGuid("{96B72105-5651-11D3-BD4B-00C0F01CA6A0}");
inline constexpr CLSID CLSID_FileName = MakeGuid("{016669B9-9095-4825-851C-8BFE2FC92EB9}");
inline constexpr CLSID CLSID_URIProperty = MakeGuid("{D47BC871-6905-4C7E-B2B3-F6008EF6F367}");
inline constexpr CLSID CLSID_ValueSpace = MakeGuid("{A5D12821-952A-11D4-BDA4-00C0F01CA6A0}");
inline constexpr CLSID CLSID_ResourceMap = MakeGuid("{90A914B5-38C1-4F5F-B0CE-A69811961DEC}");
inline constexpr CLSID CLSID_ResourceLocator = MakeGuid("{3238D7A4-FFFD-49B2-AB48-6C331EDE1E92}");
inline constexpr CLSID CLSID_AccessRights = MakeGuid("{0ED33740-C763-11D4-B3AF-0020781C2204}");

// The type library ids that the class keys name under TypeLib.
inline constexpr GUID LIBID_COREKINDSLib = MakeGuid("{483ACEE0-554E-11D3-BD4B-00C0F01CA6A0}");
inline constexpr GUID LIBID_AccessRightsLib = MakeGuid("{E9746CE2-C766-11D4-B3AF-0020781C2204}");

// Type categories (children of the root category), in the order of installation.
inline constexpr GUID ArkID_Name = MakeGuid("{FE213903-571B-11D3-BD4B-00C0F01CA6A0}");
inline constexpr GUID ArkID_NamedObjects = MakeGuid("{B7650880-5684-11D3-BD4B-00C0F01CA6A0}");
inline constexpr GUID ArkID_String = MakeGuid("{FE213901-571B-11D3-BD4B-00C0F01CA6A0}");
inline constexpr GUID ArkID_Guid = MakeGuid("{FE213902-571B-11D3-BD4B-00C0F01CA6A0}");
inline constexpr GUID ArkID_NumericHandler = MakeGuid("{34AAFE8E-85A2-4D5A-88E6-4F02B9865222}");
inline constexpr GUID ArkID_Filename = MakeGuid("{089D60E4-B132-45F9-A7C7-801052A4BC9A}");
inline constexpr GUID ArkID_UNCToObjMap = MakeGuid("{44055C70-8CDD-4EC3-BD62-331F7C9B37D4}");
inline constexpr GUID ArkID_ClippingTable = MakeGuid("{1DE3F2AC-A730-4093-9030-0F79C77E79BC}");
inline constexpr GUID ArkID_URIs = MakeGuid("{EB304116-4A40-4427-BF15-AB2C6165D1FE}");
inline constexpr GUID ArkID_URIToObjMap = MakeGuid("{E78E7D5A-9250-4625-BC34-3A99F00427C8}");
inline constexpr GUID ArkID_AccessRights = MakeGuid("{A3BFDD00-C96F-11D4-B3AF-0020781C2204}");
inline constexpr GUID ArkID_ResourceMap = MakeGuid("{4EB3C560-0529-11D5-B3B2-0020781C2204}");

// Properties the handlers own: the object's name (string form) and its access-rights record.
inline constexpr GUID PropID_Name = MakeGuid("{3BA297C0-43BC-11D2-95C4-00006E248512}");
inline constexpr GUID PropID_AccessRights = MakeGuid("{D4747960-C857-11D4-B3AF-0020781C2204}");
