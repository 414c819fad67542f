// Where the scheduler keeps its schedules: two properties of the stored object ObjID_Scheduler,
// PropID_Schedules with the RunCriteria of every schedule and PropID_ScheduleTargets with their
// Targets, each a count followed by the entries (docs/formats/schedules.md). A property whose map
// is empty is deleted.
#include "Common/ReportMacros.h"
#include "client/PelServices.h"
#include "scheduler/Timekeeper/MapValues.h"
#include "scheduler/Timekeeper/Scheduler.h"
#include "store/interfaces/PersistenceManager.h"

namespace {

// The smallest stored entry of each kind, against which a stored count is checked.
constexpr ULONG kSmallestRunCriteria = sizeof(GUID) + sizeof(ULONG);
constexpr ULONG kStoredTargets = sizeof(GUID) + sizeof(TargetSpec);

// The entries of a property: a count that the stream can hold, then each entry. An entry that
// cannot be read is dropped with every entry after it (the rest of the stream cannot be trusted).
// No property: no entries. A count that cannot be read, or that the stream cannot hold, throws.
template <class Part>
std::vector<FacePtr<Part>> ReadEntries(IPropertySet* set, const GUID& propertyID, ULONG smallest) {
  std::vector<FacePtr<Part>> entries;
  Face<IProperty> property;
  if (FAILED(set->OpenProperty(propertyID, &property.p)) || !property.p) {
    property.p = nullptr;
    return entries;
  }
  StateStream stream(property.p);
  ULONG count = 0;
  stream.Read(&count, sizeof count);
  SchedulePart::CheckCount(stream, count, smallest);
  for (ULONG i = 0; i < count; ++i) {
    FacePtr<Part> entry(new Part);
    try {
      entry->Load(stream);
    } catch (...) {
      REPORT_FAILURE("A stored schedule could not be read; it and the %lu after it are dropped.",
                     static_cast<unsigned long>(count - i - 1));
      break;
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

// Writes the map's entries into the property (made when missing), or deletes the property when
// the map is empty. Throws StateStreamError when the stream fails.
template <class Part>
void WriteEntries(IPropertySet* set, const GUID& propertyID,
                  const ValMap<GUID, FacePtr<Part>>& map) {
  if (map.IsEmpty()) {
    HRESULT hr = set->DeleteProperty(propertyID);
    if (FAILED(hr) && hr != STG_E_FILENOTFOUND) {
      REPORT_HRESULT(hr);
      throw StateStreamError();
    }
    return;
  }
  Face<IProperty> property;
  HRESULT hr = set->OpenOrCreateProp(propertyID, &property.p);
  if (FAILED(hr) || !property.p) {
    property.p = nullptr;
    REPORT_HRESULT(hr);
    throw StateStreamError();
  }
  StateStream stream(property.p);
  stream.Truncate();
  stream.Seek(0);
  const ULONG count = static_cast<ULONG>(map.GetCount());
  stream.Write(&count, sizeof count);
  for (const FacePtr<Part>& entry : MapValues(map)) entry->Save(stream);
  hr = property->Commit(STGC_DEFAULT);
  if (FAILED(hr)) {
    REPORT_HRESULT(hr);
    throw StateStreamError();
  }
}

template <class Part>
void Replace(ValMap<GUID, FacePtr<Part>>& map, std::vector<FacePtr<Part>> entries) {
  // The old entries go after the map holds the new ones (an old Targets deactivates its handler).
  std::vector<FacePtr<Part>> old = TakeAll(map);
  for (FacePtr<Part>& entry : entries) map.SetAt(entry->Id(), entry);
}

}  // namespace

Face<IPropertySet> Scheduler::OpenPropertySet(bool create) {
  Face<IPropertySet> set;
  try {
    Face<IPersistenceManager> manager;
    manager.p = PelServices::CoCreateA<IPersistenceManager>(CLSID_PersistenceManager);
    if (!manager.p) return set;
    HRESULT hr = manager->OpenObject(nullptr, ObjID_Scheduler, &set.p);
    if (create && hr == STG_E_FILENOTFOUND)
      hr = manager->CreateObject(nullptr, ObjID_Scheduler, &set.p);
    if (FAILED(hr) || !set.p) {
      set.p = nullptr;
      REPORT_HRESULT(hr);
    }
  } catch (...) {
    set.p = nullptr;
    REPORT_CAUGHT("An undescribed exception was caught opening the property set.");
  }
  return set;
}

void Scheduler::LoadCriteria() {
  Face<IPropertySet> set = OpenPropertySet(false);
  if (!set.p) {
    REPORT_AT(kReportFailure, kCategoryAssertion, "Failed \"iPropSet\".");
    return;
  }
  try {
    auto schedules = ReadEntries<RunCriteria>(set.p, PropID_Schedules, kSmallestRunCriteria);
    auto targets = ReadEntries<Targets>(set.p, PropID_ScheduleTargets, kStoredTargets);
    Replace(criteria_, std::move(schedules));
    Replace(targets_, std::move(targets));
    changed_ = false;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught Loading Scheduler Criteria.");
    return;
  }
  OnEvent(EventID_ScheduleUpdate, nullptr);
}

HRESULT Scheduler::StoreCriteria() {
  if (!changed_) return S_OK;
  Face<IPropertySet> set = OpenPropertySet(true);
  if (!set.p) {
    REPORT_AT(kReportFailure, kCategoryAssertion, "Failed \"iPropSet\".");
    return E_FAIL;
  }
  try {
    WriteEntries(set.p, PropID_Schedules, criteria_);
    WriteEntries(set.p, PropID_ScheduleTargets, targets_);
    changed_ = false;
    return S_OK;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught Storing Scheduler Criteria.");
  }
  return E_FAIL;
}
