// The handlers of a category: handler classes installed on a category answer, aggregated into
// it, the interfaces it does not implement itself, for the category and for its descendants.
#include <algorithm>

#include "Common/COM/HandlerClasses.h"
#include "Common/ReportMacros.h"
#include "curator/Category.h"
#include "curator/Curator.h"
#include "curator/interfaces/ForgetHooks.h"
#include "platform/com/com.h"
#include "store/interfaces/PelPersist.h"

namespace curator {

namespace {
constexpr DWORD kHandlerContext = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;

bool OnPath(const std::vector<GUID>& path, const GUID& id) {
  return std::find(path.begin(), path.end(), id) != path.end();
}

// Keeps `id` on the walk's path for the life of the guard.
class PathStep {
 public:
  PathStep(std::vector<GUID>& path, const GUID& id) : path_(path), size_(path.size()) {
    path_.push_back(id);
  }
  ~PathStep() { path_.resize(size_); }

 private:
  std::vector<GUID>& path_;
  size_t size_;
};
}  // namespace

bool Category::IsInfrastructureIID(const IID& iid) {
  static constexpr IID kNeverSearched[] = {
      MakeGuid("{00000003-0000-0000-C000-000000000046}"),  // IMarshal
      MakeGuid("{0000001B-0000-0000-C000-000000000046}"),
      MakeGuid("{1C733A30-2A1C-11CE-ADE5-00AA0044773D}"),
      MakeGuid("{00000004-0000-0000-C000-000000000046}"),
      MakeGuid("{00000005-0000-0000-C000-000000000046}"),
      MakeGuid("{00000018-0000-0000-C000-000000000046}"),  // IStdMarshalInfo
      MakeGuid("{00000019-0000-0000-C000-000000000046}"),  // IExternalConnection
  };
  return std::find(std::begin(kNeverSearched), std::end(kNeverSearched), iid) !=
         std::end(kNeverSearched);
}

HRESULT Category::AddHandler(CLSID handler) {
  try {
    // Any class may be named, also one whose component registers later: only a class registered
    // as a handler class is ever loaded from the list (AggregateClsid, GetHandlerClsidWalk).
    Required(Handlers())->AddTail(handler);
    curator_.HandlerInstalled();
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT Category::RemoveHandler(CLSID handler) {
  try {
    Required(Handlers())->DeleteGuid(handler);
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT Category::ListHandlers(IObjectEnum** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  try {
    return Required(Handlers())->ListGuids(out);
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT Category::GetHandlerClsid(IID iid, LONG depth, CLSID* out) {
  if (!out) return E_INVALIDARG;
  std::vector<GUID> path;
  return GetHandlerClsidWalk(iid, depth, out, path);
}

HRESULT Category::GetHandlerClsidWalk(const IID& iid, LONG depth, CLSID* out,
                                      std::vector<GUID>& path) {
  try {
    PathStep step(path, id_);
    for (const CLSID& clsid : Ids(Handlers())) {
      // A stored list may name any class: only handler classes are made.
      if (!IsHandlerClass(clsid)) {
        REPORT_COM_FAILURE(
            "Category::GetHandlerClsid: CLSID %s is not registered as a handler class.",
            GuidToString(clsid).c_str());
        continue;
      }
      HRESULT hr = HandlerClassAnswers(clsid, kHandlerContext, iid);
      if (FAILED(hr)) {
        if (hr != E_NOINTERFACE)
          REPORT_COM_FAILURE(
              "Category::GetHandlerClsid: failed to CoCreate CLSID %s for IID %s (returned "
              "0x%08lx).",
              GuidToString(clsid).c_str(), GuidToString(iid).c_str(),
              static_cast<unsigned long>(static_cast<DWORD>(hr)));
        continue;
      }
      *out = clsid;
      return S_OK;
    }
    if (depth == 0) return E_NOINTERFACE;
    for (const GUID& parentID : Ids(Parents())) {
      // A stored parent list that loops back onto the walk is not followed again.
      if (parentID == GUID_NULL || OnPath(path, parentID)) continue;
      try {
        Category* parent = curator_.FindCategory(parentID);
        if (!parent) continue;
        HRESULT hr = parent->GetHandlerClsidWalk(iid, depth - 1, out, path);
        parent->Release();
        if (SUCCEEDED(hr) && *out != GUID_NULL) return S_OK;
      } catch (...) {
      }
    }
  } catch (...) {
  }
  return E_NOINTERFACE;
}

HRESULT Category::QueryHandler(IID iid, LONG depth, IUnknown** out) {
  if (!out) return E_INVALIDARG;
  try {
    *out = LookupHandler(iid, depth);
    return *out ? S_OK : E_FAIL;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught searching for a handler.");
  }
  *out = nullptr;
  return E_UNEXPECTED;
}

HRESULT Category::AggregateHandler(GUID typeCategory, IID iid, LONG depth, IUnknown** out) {
  if (!out) return E_INVALIDARG;
  try {
    *out = LookupHandler(iid, depth);
    if (!*out) {
      std::vector<GUID> path;
      *out = AggregateFromType(typeCategory, iid, depth, path);
    }
    return *out ? S_OK : E_NOINTERFACE;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught searching for a handler.");
  }
  *out = nullptr;
  return E_UNEXPECTED;
}

IUnknown* Category::LookupHandler(const IID& iid, LONG depth) {
  if (IsInfrastructureIID(iid)) return nullptr;
  if (withoutHandlerSince_ != curator_.HandlerInstallations()) {
    withoutHandler_.clear();
    withoutHandlerSince_ = curator_.HandlerInstallations();
  }
  if (withoutHandler_.count(iid)) return nullptr;
  if (IUnknown* found = FindAggregated(iid)) return found;
  std::vector<GUID> path;
  if (IUnknown* found = FindHandler(iid, depth, path)) {
    // A search that the new handler started on this category while it was being made may have
    // found nothing; the interface has a handler now.
    withoutHandler_.erase(iid);
    return found;
  }
  // Only a search without a depth limit shows that nothing serves the interface.
  if (depth < 0) withoutHandler_.insert(iid);
  return nullptr;
}

IUnknown* Category::FindAggregated(const IID& iid) {
  for (size_t i = 0; i < aggregated_.size(); ++i) {
    IUnknown* inner = aggregated_[i].second;
    if (!inner) continue;
    void* found = nullptr;
    if (SUCCEEDED(inner->QueryInterface(iid, &found)) && found)
      return static_cast<IUnknown*>(found);
  }
  return nullptr;
}

IUnknown* Category::FindHandler(const IID& iid, LONG depth, std::vector<GUID>& path) {
  try {
    PathStep step(path, id_);
    for (const CLSID& clsid : Ids(Handlers())) {
      IUnknown* inner = nullptr;
      IUnknown* found = nullptr;
      if (SUCCEEDED(AggregateClsid(clsid, iid, &inner, &found))) {
        BindHandler(inner);
        return found;
      }
    }
    if (depth == 0) return nullptr;
    for (const GUID& parentID : Ids(Parents())) {
      if (parentID == GUID_NULL || OnPath(path, parentID)) continue;
      if (IUnknown* found = AggregateFromType(parentID, iid, depth - 1, path)) return found;
    }
  } catch (...) {
  }
  return nullptr;
}

IUnknown* Category::AggregateFromType(const GUID& typeCategory, const IID& iid, LONG depth,
                                      std::vector<GUID>& path) {
  Category* type = curator_.FindCategory(typeCategory);
  if (!type) return nullptr;
  CLSID clsid = GUID_NULL;
  type->GetHandlerClsidWalk(iid, depth, &clsid, path);
  type->Release();
  if (clsid == GUID_NULL) return nullptr;
  IUnknown* inner = nullptr;
  IUnknown* found = nullptr;
  if (FAILED(AggregateClsid(clsid, iid, &inner, &found))) return nullptr;
  BindHandler(inner);
  return found;
}

HRESULT Category::AggregateClsid(const CLSID& clsid, const IID& iid, IUnknown** inner,
                                 IUnknown** found) {
  *inner = nullptr;
  *found = nullptr;
  auto entry = [&] {
    return std::find_if(aggregated_.begin(), aggregated_.end(),
                        [&](const auto& e) { return e.first == clsid; });
  };
  bool isNew = false;
  IUnknown* made = nullptr;
  if (auto it = entry(); it != aggregated_.end()) {
    made = it->second;
  } else {
    // Entered before it is made: a search that the new handler starts on this category does not
    // make the class a second time.
    aggregated_.emplace_back(clsid, nullptr);
    isNew = true;
    if (!IsHandlerClass(clsid)) {
      // Blocked like a class that cannot be made.
      REPORT_COM_FAILURE("Category::AggregateClsid: CLSID %s is not registered as a handler class.",
                         GuidToString(clsid).c_str());
    } else {
      HRESULT hr = CoCreateInstance(clsid, static_cast<ICategory*>(this), kHandlerContext,
                                    IID_IUnknown, reinterpret_cast<void**>(&made));
      if (FAILED(hr)) {
        made = nullptr;
        REPORT_HRESULT(hr);
      }
    }
  }
  if (!made) return CLASS_E_NOAGGREGATION;
  void* answer = nullptr;
  if (SUCCEEDED(made->QueryInterface(iid, &answer)) && answer) {
    if (isNew) entry()->second = made;
    *inner = made;
    *found = static_cast<IUnknown*>(answer);
    return S_OK;
  }
  if (isNew) {
    aggregated_.erase(entry());
    made->Release();
  }
  return E_NOINTERFACE;
}

void Category::BindHandler(IUnknown* inner) {
  Face<IPelPersist> binding;
  if (FAILED(inner->QueryInterface(IID_OF(IPelPersist), reinterpret_cast<void**>(&binding.p)))) {
    binding.p = nullptr;
    return;
  }
  binding->SetObject(Set(), id_);
}

void Category::CommitHandlers() {
  // A commit may make a handler aggregate another one: the list is walked by index.
  for (size_t i = 0; i < aggregated_.size(); ++i) {
    Face<IPelPersist> binding;
    IUnknown* inner = aggregated_[i].second;
    if (!inner ||
        FAILED(inner->QueryInterface(IID_OF(IPelPersist), reinterpret_cast<void**>(&binding.p)))) {
      binding.p = nullptr;
      continue;
    }
    binding->Commit();
  }
}

IOrphanControl* Category::FindForgetHook() {
  return static_cast<IOrphanControl*>(LookupHandler(IID_OF(IOrphanControl), -1));
}

}  // namespace curator
