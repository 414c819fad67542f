// Adding the imported entries to a category, with progress and error pages.
#include <algorithm>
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
  stopped_ = false;
  try {
    Run run(*this);
    // The list as it stands now: what the pump's handlers do meanwhile cannot change it under us.
    const std::vector<DataEntry> entries = Entries();
    const LONG count = static_cast<LONG>(entries.size());
    dialog_.SetTotal(count, count);
    LONG added = 0;
    Face<ICategoryMembers> members;
    if (!makeInBatches || FAILED(category->QueryInterface(IID_OF(ICategoryMembers),
                                                          reinterpret_cast<void**>(&members.p))))
      members.p = nullptr;
    try {
      // In runs that start with one entry and double, so that the first entries show at once and
      // an abort soon takes effect; each run is added in one request where the category answers
      // ICategoryMembers, else entry by entry.
      size_t batch = 1;
      for (size_t first = 0; first < entries.size();) {
        const size_t end = std::min(entries.size(), first + batch);
        const std::vector<HRESULT> results = AddEntries(category, members.p, entries, first, end);
        // Everything the run added is in the category, whatever the user does meanwhile.
        addedCount_ += std::count_if(results.begin(), results.end(),
                                     [](HRESULT hr) { return SUCCEEDED(hr); });
        LONG steps = 0;
        for (size_t i = first; i < end; ++i) {
          const HRESULT hr = results[i - first];
          if (quiet) continue;
          if (SUCCEEDED(hr)) {
            ++steps;
            continue;
          }
          if (steps > 0) dialog_.Advance(std::string(), added += steps, steps);
          steps = 0;
          dialog_.ShowError(category, entries[i], hr);
        }
        if (steps > 0) dialog_.Advance(std::string(), added += steps, steps);
        if (dialog_.HasWindow()) dialog_.PumpMessages();
        first = end;
        if (members.p) batch = std::min(batch * 2, size_t{kMaxMembersAdded});
      }
    } catch (const StopImportingException&) {
      // Abort: the entries not added yet stay out.
      stopped_ = true;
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

HRESULT DataImport::AddImportedToCategories(IGuidList* categories, bool quiet,
                                            std::vector<GUID>* notFiled) {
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
      if (found.IsEmpty()) {
        if (notFiled) notFiled->push_back(category);
        continue;
      }
      const HRESULT hr = AddImportedTo(found.p, quiet);
      added += addedCount_;
      if (hr == E_ABORT || hr == E_PENDING) return hr;
      // What the user stopped is left out on purpose.
      if (notFiled && !stopped_ && (FAILED(hr) || addedCount_ < Entries().size()))
        notFiled->push_back(category);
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
