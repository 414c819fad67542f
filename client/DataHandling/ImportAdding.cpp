// Adding the imported entries to a category, with progress and error pages.
#include <vector>

#include "Common/COM/Face.h"
#include "Common/ClientExceptions.h"
#include "Common/ReportMacros.h"
#include "client/DataHandling/DataImport.h"

HRESULT DataImport::AddImportedTo(ICategory* category, bool quiet) {
  if (!category) return E_INVALIDARG;
  if (Running()) return E_PENDING;
  const std::shared_ptr<const bool> alive = dialog_.LifeToken();
  addedCount_ = 0;
  try {
    Run run(*this);
    // The list as it stands now: what the pump's handlers do meanwhile cannot change it under us.
    const std::vector<DataEntry> entries = Entries();
    const LONG count = static_cast<LONG>(entries.size());
    dialog_.SetTotal(count, count);
    LONG added = 0;
    try {
      for (const DataEntry& entry : entries) {
        HRESULT hr = E_FAIL;
        const bool subcategory =
            entry.kind == DataEntry::kCategory ||
            (entry.kind == DataEntry::kUnknown && !services_.GetCategory(entry.id).IsEmpty());
        if (entry.kind == DataEntry::kObject || entry.kind == DataEntry::kUnknown)
          hr = subcategory ? category->AddSubcat(entry.id) : category->AddObject(entry.id);
        else if (entry.kind == DataEntry::kCategory)
          hr = category->AddSubcat(entry.id);
        if (SUCCEEDED(hr)) ++addedCount_;
        if (!quiet) {
          if (FAILED(hr))
            dialog_.ShowError(category, entry, hr);
          else
            dialog_.Step(std::string(), ++added, true);
        }
        if (dialog_.HasWindow()) dialog_.PumpMessages();
      }
    } catch (const StopImportingException&) {
      // Abort: the entries not added yet stay out.
    }
    return S_OK;
  } catch (const ImportAbandoned&) {
    return E_ABORT;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught adding imported objects to a category.");
  }
  return *alive ? E_UNEXPECTED : E_ABORT;
}

HRESULT DataImport::AddImportedToCategory(const GUID& id, bool quiet) {
  if (Running()) return E_PENDING;
  Interface<ICategory> category = services_.GetCategory(id);
  if (category.IsEmpty()) return E_INVALIDARG;
  return AddImportedTo(category.p, quiet);
}

HRESULT DataImport::AddImportedToCategories(IGuidList* categories, bool quiet) {
  if (!categories) return E_INVALIDARG;
  if (Running()) return E_PENDING;
  size_t added = 0;
  try {
    // The ids first: adding may pump messages, and the list is the caller's.
    std::vector<GUID> ids;
    Face<IObjectEnum> walk;
    if (FAILED(categories->ListGuids(&walk.p)) || !walk.p) return E_UNEXPECTED;
    GUID id = GUID_NULL;
    while (walk->HasMore() == S_OK && walk->GetNext(&id) == S_OK) ids.push_back(id);
    for (const GUID& category : ids) {
      Interface<ICategory> found = services_.GetCategory(category);
      if (found.IsEmpty()) continue;
      const HRESULT hr = AddImportedTo(found.p, quiet);
      added += addedCount_;
      if (hr == E_ABORT || hr == E_PENDING) return hr;
    }
    addedCount_ = added;
    return S_OK;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught adding imported objects to a category.");
  }
  addedCount_ = added;
  return E_UNEXPECTED;
}
