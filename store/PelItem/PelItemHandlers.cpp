// The item's handlers: finding the class that serves an interface through the categories,
// creating it aggregated once per item, keeping and binding it.
#include <algorithm>
#include <iterator>

#include "Common/COM/HandlerClasses.h"
#include "Common/InterfaceExcep.h"
#include "Common/ReportMacros.h"
#include "platform/com/com.h"
#include "store/PelItem/PelItem.h"

namespace {

// Aggregation works only inside one process, so a handler class that has nothing but a local
// server cannot be created here.
constexpr DWORD kHandlerContext = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;

// `itf` must be a pointer that QueryInterface returned. The cast from void* holds because every
// COM interface begins with the IUnknown methods.
void ReleaseInterface(void* itf) {
  if (itf) static_cast<IUnknown*>(itf)->Release();
}

// The class that `category` names for iid; GUID_NULL when none.
CLSID HandlerClsidOf(ICategory* category, const IID& iid, LONG depth) {
  // Preset, so that a category which succeeds without naming a class also reads as none.
  CLSID clsid = GUID_NULL;
  if (FAILED(category->GetHandlerClsid(iid, depth, &clsid))) return GUID_NULL;
  return clsid;
}

}  // namespace

// Checked before any search by LookupHandler and GetHandlerClsid, so a marshalling query on the
// item neither reads the parent categories nor loads a class.
bool PelItem::IsMarshallingIID(const IID& iid) {
  static constexpr IID kMarshalling[] = {
      MakeGuid("{00000003-0000-0000-C000-000000000046}"),  // IMarshal
      MakeGuid("{00000004-0000-0000-C000-000000000046}"),
      MakeGuid("{00000005-0000-0000-C000-000000000046}"),
      MakeGuid("{00000018-0000-0000-C000-000000000046}"),  // IStdMarshalInfo
  };
  return std::find(std::begin(kMarshalling), std::end(kMarshalling), iid) != std::end(kMarshalling);
}

void* PelItem::FindAggregated(const IID& iid, CLSID* clsid) {
  // By position, because a handler's QueryInterface may come back to the item and append to
  // handlers_, which can move the elements. The oldest handler that answers wins, and one that
  // throws counts as not answering.
  for (size_t i = 0; i < handlers_.size(); ++i) {
    try {
      void* itf = nullptr;
      if (SUCCEEDED(handlers_[i].inner->QueryInterface(iid, &itf)) && itf) {
        if (clsid) *clsid = handlers_[i].clsid;
        return itf;
      }
    } catch (...) {
    }
  }
  return nullptr;
}

CLSID PelItem::AskCategoriesForClsid(const IID& iid, LONG depth) {
  try {
    // A category object's own server category has the last word: when it names no class, the
    // parents are not tried here.
    if (IsCategory()) return HandlerClsidOf(serverCategory_.operator->(), iid, depth);

    ICategoryEnum* listed = nullptr;
    // A failure to list the parents is reported here and leaves `listed` NULL. The loop below is
    // then skipped and the answer is GUID_NULL.
    try {
      listed = MakeParentEnum();
    } catch (const InterfaceExcep& e) {
      REPORT_CAUGHT("Caught an InterfaceExcep (Scode==0x%08lx).",
                    static_cast<unsigned long>(static_cast<DWORD>(e.sc)));
    } catch (const CException& e) {
      REPORT_EXCEPTION(e);
    } catch (...) {
      REPORT_CAUGHT("An undescribed exception was caught listing handlers.");
    }
    Interface<ICategoryEnum> parents;
    parents.p = listed;
    while (parents.p && parents->HasMore() == S_OK) {
      ICategory* parent = nullptr;
      if (FAILED(parents->GetNext(&parent)) || !parent) continue;
      Interface<ICategory> held;
      held.p = parent;
      // The first parent in list order that names a class decides. Each parent gets the same
      // depth, and how far above itself it looks is left to it.
      CLSID clsid = HandlerClsidOf(parent, iid, depth);
      if (clsid != GUID_NULL) return clsid;
    }
  } catch (const InterfaceExcep& e) {
    REPORT_CAUGHT("Caught an InterfaceExcep (Scode==0x%08lx).",
                  static_cast<unsigned long>(static_cast<DWORD>(e.sc)));
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught querying for a handler CLSID.");
  }
  return GUID_NULL;
}

void* PelItem::LookupHandler(const IID& iid, LONG depth) {
  if (IsMarshallingIID(iid)) return nullptr;
  // This search has to come first: QueryHandler refuses a class that is already aggregated, so a
  // repeated request can only be served from handlers_. The first query for an interface creates
  // its handler, and the second ends here with the same instance.
  if (void* itf = FindAggregated(iid)) return itf;
  CLSID clsid = AskCategoriesForClsid(iid, depth);
  if (clsid == GUID_NULL) return nullptr;
  return AddHandler(clsid, iid);
}

HRESULT PelItem::QueryHandler(const CLSID& clsid, const IID& iid, IUnknown** inner, void** itf) {
  *inner = nullptr;
  *itf = nullptr;
  // Also while its creation is under way: a handler that asks the item for its own interface
  // then gets none instead of a second instance.
  if (aggregatedClasses_.Contains(clsid)) return E_NOINTERFACE;
  // The class comes from a category's stored list: only handler classes are loaded.
  if (!IsHandlerClass(clsid)) {
    REPORT_COM_FAILURE("PelItem::QueryHandler: CLSID %s is not registered as a handler class.",
                       GuidToString(clsid).c_str());
    return E_NOINTERFACE;
  }
  // Marked before the creation call, since the new handler may query the item while it is being
  // constructed.
  aggregatedClasses_.Insert(clsid);
  IUnknown* made = nullptr;
  // COM requires IID_IUnknown when an outer object is given. What comes back is the handler's
  // inner unknown, which answers for the handler itself instead of delegating to the item.
  HRESULT hr = CoCreateInstance(clsid, NonDelegatingUnknown(), kHandlerContext, IID_IUnknown,
                                reinterpret_cast<void**>(&made));
  if (FAILED(hr)) {
    made = nullptr;
    REPORT_COM_FAILURE(
        "PelItem::QueryHandler: failed to CoCreate CLSID %s for IUnknown "
        "(returned 0x%08lx).",
        GuidToString(clsid).c_str(), static_cast<unsigned long>(static_cast<DWORD>(hr)));
  }
  if (made) {
    void* got = nullptr;
    if (SUCCEEDED(made->QueryInterface(iid, &got)) && got) {
      *inner = made;
      *itf = got;
      return S_OK;
    }
    // The class stays marked until the instance is gone, so a query made during its teardown
    // cannot start a second one.
    made->Release();
  }
  // The class may be tried again later.
  aggregatedClasses_.Remove(clsid);
  return E_NOINTERFACE;
}

// Two references come back from QueryHandler: the one on the inner unknown goes to the entry in
// handlers_ and is released by the destructor, the one on the interface goes to the caller.
void* PelItem::AddHandler(const CLSID& clsid, const IID& iid) {
  IUnknown* inner = nullptr;
  void* itf = nullptr;
  if (FAILED(QueryHandler(clsid, iid, &inner, &itf))) return nullptr;
  try {
    handlers_.push_back({inner, clsid});
  } catch (...) {
    // The interface goes before the inner unknown, whose release may free the handler. Unmarking
    // the class lets a later request create it again.
    ReleaseInterface(itf);
    inner->Release();
    aggregatedClasses_.Remove(clsid);
    throw;
  }
  // Bound only once it is in handlers_, so that a query made during binding finds this handler. On
  // an item not yet bound it receives an empty property set and GUID_NULL, and Open or
  // CreateInCategory binds it again.
  BindHandler(inner);
  return itf;
}

// Callers that want a handler already present must try FindAggregated first: for a class
// aggregated before, this gives NULL.
void* PelItem::AggregateFrom(ICategory* category, const IID& iid, LONG depth) {
  if (!category) return nullptr;
  CLSID clsid = HandlerClsidOf(category, iid, depth);
  if (clsid == GUID_NULL) return nullptr;
  return AddHandler(clsid, iid);
}

HRESULT PelItem::GetHandlerClsid(GUID iid, LONG depth, GUID* clsid) {
  if (!clsid) return E_INVALIDARG;
  *clsid = GUID_NULL;
  try {
    if (IsMarshallingIID(iid)) return E_NOINTERFACE;
    CLSID found = GUID_NULL;
    // A handler already aggregated takes precedence over what the categories would name. Only its
    // class is wanted, so the interface is released at once.
    if (void* itf = FindAggregated(iid, &found))
      ReleaseInterface(itf);
    else
      found = AskCategoriesForClsid(iid, depth);
    *clsid = found;
    return found == GUID_NULL ? E_NOINTERFACE : S_OK;
  } catch (...) {
    *clsid = GUID_NULL;
    return E_UNEXPECTED;
  }
}

HRESULT PelItem::AggregateHandler(GUID typeCategory, LONG depth, GUID iid) {
  try {
    // Any aggregated handler that answers iid is enough, even if another category named it;
    // typeCategory is then not looked at.
    if (void* itf = FindAggregated(iid)) {
      ReleaseInterface(itf);
      return S_OK;
    }
    ICurator* server = Server();
    if (!server) return PEL_E_NOCURATOR;
    ICategory* type = nullptr;
    // An unknown type category ends as E_NOINTERFACE below, the same as one that names no class.
    if (FAILED(server->GetCategoryIDed(typeCategory, &type))) type = nullptr;
    Interface<ICategory> held;
    held.p = type;
    // The handler stays aggregated; the interface found is not handed out.
    void* itf = AggregateFrom(type, iid, depth);
    if (!itf) return E_NOINTERFACE;
    ReleaseInterface(itf);
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT PelItem::AggregateDepthwise(GUID iid, LONG depth, IUnknown** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  try {
    if (void* itf = FindAggregated(iid)) {
      *out = static_cast<IUnknown*>(itf);
      return S_OK;
    }
    // Breadth first: the parents, then their parents, each category asked once, nearer
    // categories first and within one level in list order.
    IdBagSet visited;
    Interface<IGuidList> level;
    level.p = ReadParentList();
    // Depth 0 asks the parents only, depth 1 their parents too, and a negative depth sets no
    // limit. An unreadable parent list skips the loop.
    for (LONG i = 0; level.p && (depth < 0 || i <= depth); ++i) {
      if (level->IsEmpty() == S_OK) break;
      Interface<IGuidList> next;
      next.p = NewGuidList();
      IObjectEnum* listed = nullptr;
      if (FAILED(level->ListGuids(&listed))) listed = nullptr;
      Interface<IObjectEnum> ids;
      ids.p = listed;
      while (ids.p && ids->HasMore() == S_OK) {
        GUID id = GUID_NULL;
        if (FAILED(ids->GetNext(&id))) break;
        // Two parents sharing one parent put its id into the next level twice, and the second is
        // dropped here. This also ends a cycle: a level of visited ids adds nothing, so the next
        // one is empty.
        if (!visited.Insert(id)) continue;
        ICurator* server = Server();
        ICategory* category = nullptr;
        if (!server || FAILED(server->GetCategoryIDed(id, &category))) category = nullptr;
        // One category that cannot be had ends the whole search with an error; it is not passed
        // over.
        if (!category) return E_UNEXPECTED;
        Interface<ICategory> held;
        held.p = category;
        // Only the category's own handler classes at each step.
        if (void* itf = AggregateFrom(category, iid, 0)) {
          *out = static_cast<IUnknown*>(itf);
          return S_OK;
        }
        IObjectEnum* grandListed = nullptr;
        // A category whose parents cannot be listed is treated as having none, and the search goes
        // on with the others.
        if (FAILED(category->ListParentSet(&grandListed))) grandListed = nullptr;
        Interface<IObjectEnum> grandparents;
        grandparents.p = grandListed;
        while (grandparents.p && grandparents->HasMore() == S_OK) {
          GUID grand = GUID_NULL;
          if (FAILED(grandparents->GetNext(&grand))) break;
          next->AddTail(grand);
        }
      }
      level = next;
    }
    // Finding no handler is also S_OK, so callers must test *out.
    return S_OK;
  } catch (...) {
    *out = nullptr;
    return E_UNEXPECTED;
  }
}
