// The services that reach categories and names through the server object.
#include "Common/COM/CoTaskString.h"
#include "Common/ReportMacros.h"
#include "client/CuratorFace.h"
#include "client/ObjectFace.h"
#include "client/PelServices.h"
#include "client/StockIds.h"
#include "curator/interfaces/CuratorIds.h"
#include "store/interfaces/CoreKinds.h"
#include "store/interfaces/NamingHandlers.h"

namespace {
constexpr char kNoName[] = "(unable to find name)";
}  // namespace

// The server object is kept in curator_ after the first success. A failure leaves curator_ empty,
// so the next call tries again.
Face<ICurator> PelServices::GetCurator() {
  if (curator_.IsEmpty()) {
    try {
      HRESULT hr = CoCreateInstance(CLSID_Curator, nullptr, CLSCTX_ALL, IID_OF(ICurator),
                                    reinterpret_cast<void**>(&curator_.p));
      if (FAILED(hr)) {
        curator_.p = nullptr;
        REPORT_HRESULT(hr);
      }
    } catch (...) {
      REPORT_CAUGHT("An undescribed exception was caught CoCreating the Curator.");
    }
  }
  return curator_;
}

Face<ICurator> PelServices::ServerOr(ICurator* curator) {
  // A server object passed in is used for this call alone: curator_ is neither filled nor
  // replaced.
  if (curator) return Face<ICurator>(curator);
  return GetCurator();
}

Interface<ICategory> PelServices::GetCategory(const GUID& id, ICurator* curator) {
  Interface<ICategory> category;
  // Answered before ServerOr, so a null id does not cause a server object to be made.
  if (id == GUID_NULL) return category;
  try {
    Face<ICurator> server = ServerOr(curator);
    if (server.IsEmpty()) return category;
    HRESULT hr = server->GetCategoryIDed(id, &category.p);
    // The failure is not reported, since CreateCategory calls this to find out whether an id is
    // already taken, and there a missing category is an ordinary answer.
    if (FAILED(hr)) category.p = nullptr;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught getting a category.");
  }
  return category;
}

Interface<ICategory> PelServices::CreateCategory(const GUID& id, const GUID& parentID,
                                                 const char* name, ICurator* curator) {
  Interface<ICategory> category;
  try {
    if (id != GUID_NULL) {
      category = GetCategory(id, curator);
      // Returning here means that the parent is not looked up for an existing category, so
      // parentID need not name one in that case.
      if (!category.IsEmpty()) return category;
    }
    Face<ICurator> server = ServerOr(curator);
    if (server.IsEmpty()) return category;
    Face<ICategory> parent;
    HRESULT hr = server->GetCategoryIDed(parentID, &parent.p);
    if (FAILED(hr)) {
      parent.p = nullptr;
      // Without its parent nothing can be made, so this lookup is reported, unlike the one in
      // GetCategory.
      REPORT_HRESULT(hr);
      return category;
    }
    if (id == GUID_NULL) {
      hr = parent->CreateSubcat(&category.p);
      if (FAILED(hr)) {
        category.p = nullptr;
        REPORT_HRESULT(hr);
      }
    } else {
      hr = parent->CreateSubcatIDed(id, &category.p);
      if (FAILED(hr)) {
        category.p = nullptr;
        REPORT_HRESULT(hr);
      }
    }
    // Naming comes last and does not undo the creation: when SetName fails, the caller still gets
    // the new category. A null or empty name skips the step.
    if (category.p && name && *name) {
      hr = category.p->SetName(name);
      if (FAILED(hr)) REPORT_HRESULT(hr);
    }
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught creating a category.");
  }
  return category;
}

IUnknown* PelServices::GetUICategories(const GUID& id) {
  try {
    Interface<ICategory> category = GetCategory(id);
    if (category.IsEmpty()) return nullptr;
    void* handler = nullptr;
    if (FAILED(category.p->QueryInterface(IID_UIArks, &handler))) return nullptr;
    // The reference that QueryInterface took goes to the caller, who has to release it. The local
    // category gives up only its own reference on return.
    return static_cast<IUnknown*>(handler);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught trying to get UIArks.");
  }
  return nullptr;
}

std::string PelServices::GetCategoryName(const Interface<ICategory>& category) {
  try {
    CoTaskString name;
    // The category is tested first, so an empty one gives the fallback text without a call through
    // a null pointer.
    if (category.IsEmpty() || FAILED(category.p->GetName(&name.taskMem))) return kNoName;
    name.AdoptTaskMem();
    return name.text;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught getting a category name.");
  }
  return kNoName;
}

std::string PelServices::GetObjectName(const GUID& id, int kind) {
  // Starting from the fallback text lets every failed step below simply fall through to the
  // return, including an exception caught on the way.
  std::string name = kNoName;
  try {
    if (kind == 2) {
      CoTaskString text;
      // This goes through a temporary CuratorFace, so curator_ is not filled by asking for a name.
      FaceQI<ICategory> category = CuratorFace().GetCategoryIDed(id);
      if (!category.IsEmpty() && SUCCEEDED(category->GetName(&text.taskMem))) {
        text.AdoptTaskMem();
        name = text.text;
      }
    } else {
      ObjectFace object(id);
      FaceQI<IName> names;
      CoTaskString text;
      // ReadName may succeed and still hand back no text, so the pointer is tested too before the
      // fallback is replaced.
      if (object.GetHandler(ArkID_Name, names) && SUCCEEDED(names->ReadName(&text.taskMem)) &&
          text.taskMem) {
        text.AdoptTaskMem();
        name = text.text;
      }
    }
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught getting an object name.");
  }
  return name;
}
