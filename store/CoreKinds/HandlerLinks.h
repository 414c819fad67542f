// How a handler reaches the other handlers of the object it is aggregated into, the handlers that
// the server's type categories serve (the string indexes of names, file paths and URIs that
// handlers keep current, the global resource table), and the clients that watch properties.
#pragma once

#include <functional>

#include "Common/COM/Face.h"
#include "store/interfaces/StringToGuidMap.h"
#include "store/interfaces/TypedHandlers.h"

namespace corekinds {

// The string handler of the object `outer` (the handler's controlling unknown): the one it has
// aggregated already, else the one IPelItem::AggregateHandler(ArkID_String, -1, IStringHandler)
// aggregates. Throws InterfaceExcep with PEL_E_EMPTYINTERFACE (0x80009900) when there is none,
// also for a handler that is not aggregated (outer NULL).
//
// The face holds a reference on the outer object: keep it for the length of one call only, or the
// object can never be freed.
Face<IStringHandler> StringHandlerOf(IUnknown* outer);

// The interface iid that the server's category `category` answers through a handler installed on
// it, reached through the server object; one reference for the caller. On failure *out is NULL
// and the result is the failing step's status (E_NOINTERFACE when the category does not answer
// iid); a server object that cannot be created is reported. Nothing is thrown.
HRESULT QueryServerCategory(const GUID& category, REFIID iid, void** out);

// Runs `change` on the string index that the server's type category indexCategory serves
// (ArkID_NamedObjects, ArkID_UNCToObjMap, ArkID_URIToObjMap), reached through the server object.
// True when the change succeeded; a missing server is reported, and nothing is thrown.
bool UpdateIndexMap(const GUID& indexCategory,
                    const std::function<HRESULT(IStringToGuidMap*)>& change);

// Tells every client that watches the object that one of its properties changed: PropChanged
// through the event reflector of the root category. A failure is reported, never thrown.
void ReportPropertyChange(const GUID& objectID, const GUID& propertyID);

}  // namespace corekinds
