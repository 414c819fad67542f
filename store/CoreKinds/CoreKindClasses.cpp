/*
 * Ties each CLSID the library serves to its registration texts and to the function that makes its
 * class object. DllGetClassObject finds its row by CLSID, while registering and unregistering walk
 * the whole table, so the classes that can be created and those that are registered stay the same
 * set.
 */
#include "store/CoreKinds/CoreKindClasses.h"

#include "platform/com/module/class_factory.h"
#include "store/CoreKinds/AccessRights.h"
#include "store/CoreKinds/FileName.h"
#include "store/CoreKinds/GuidHandler.h"
#include "store/CoreKinds/Name.h"
#include "store/CoreKinds/NumericHandler.h"
#include "store/CoreKinds/ResourceLocator.h"
#include "store/CoreKinds/ResourceMap.h"
#include "store/CoreKinds/StringHandler.h"
#include "store/CoreKinds/URIProperty.h"
#include "store/CoreKinds/ValueSpace.h"
#include "store/interfaces/CoreKinds.h"

namespace {

// Each CLSID may appear only once, because the lookup stops at the first match. Registration
// follows the row order, which also decides whose failure DllRegisterServer answers. AccessRights
// is the one row with a type library of its own.
constexpr CoreKindClass kClasses[] = {
    {CLSID_GuidHandler, "Pellin.CoreKind.GuidHandler", "GuidHandler Class", LIBID_COREKINDSLib,
     &ClassFactory<GuidHandler>::GetClassObject},
    {CLSID_StringHandler, "Pellin.CoreKind.StringHandler", "StringHandler Class",
     LIBID_COREKINDSLib, &ClassFactory<StringHandler>::GetClassObject},
    {CLSID_Name, "Pellin.CoreKind.Name", "Object Name Class", LIBID_COREKINDSLib,
     &ClassFactory<Name>::GetClassObject},
    {CLSID_NumericHandler, "Pellin.CoreKind.NumericHandler", "NumericHandler Class",
     LIBID_COREKINDSLib, &ClassFactory<NumericHandler>::GetClassObject},
    {CLSID_ResourceMap, "Pellin.ResourceMap", "Pellin ResourceMap", LIBID_COREKINDSLib,
     &ClassFactory<ResourceMap>::GetClassObject},
    {CLSID_ResourceLocator, "Pellin.ResourceLocator", "Pellin ResourceLocator", LIBID_COREKINDSLib,
     &ClassFactory<ResourceLocator>::GetClassObject},
    {CLSID_FileName, "Pellin.CoreKinds.FileNameHandler", "Pellin FileName Handler",
     LIBID_COREKINDSLib, &ClassFactory<FileName>::GetClassObject},
    {CLSID_ValueSpace, "Pellin.CoreKinds.ValueMap", "ValueMap Class", LIBID_COREKINDSLib,
     &ClassFactory<ValueSpace>::GetClassObject},
    {CLSID_AccessRights, "Pellin.AccessRights", "Pellin AccessRights Handler",
     LIBID_AccessRightsLib, &ClassFactory<AccessRights>::GetClassObject},
    {CLSID_URIProperty, "Pellin.CoreKind.URIProperty", "URIProperty Class", LIBID_COREKINDSLib,
     &ClassFactory<URIProperty>::GetClassObject},
};

}  // namespace

// The span views the static table, so it stays valid while the library is loaded and nothing is
// copied.
std::span<const CoreKindClass> CoreKindClasses() { return kClasses; }

// The loop variable must remain a reference: the answer points into the table itself, and the
// caller does not free it.
const CoreKindClass* FindCoreKindClass(REFCLSID clsid) {
  for (const CoreKindClass& c : kClasses)
    if (c.clsid == clsid) return &c;
  return nullptr;
}
