// Adding the imported entries to a category, with progress and error pages.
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
