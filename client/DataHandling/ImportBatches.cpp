// The import of runs of files and pages as batches that the server makes in one request each,
// and the adding of entries to a category in batches.
#include <algorithm>
#include <chrono>

#include "Common/COM/CoTaskString.h"
#include "Common/ClientExceptions.h"
#include "Common/PathText.h"
#include "Common/ReportMacros.h"
#include "client/DataHandling/DataImport.h"
#include "client/FindOrCreateLock.h"

LONG DataImport::ImportPathsFrom(const std::vector<std::string>& paths, LONG first,
                                 size_t& batch) {
  const size_t start = static_cast<size_t>(first);
  std::vector<ObjectOrder> orders;
  ObjectOrder order;
  while (makeInBatches && orders.size() < batch && start + orders.size() < paths.size() &&
         OrderForPath(paths[start + orders.size()], order))
    orders.push_back(std::move(order));
  if (orders.empty()) {
    const std::string& path = paths[start];
    dialog_.Step(path, first + 1, true);
    ImportPath(path);
    dialog_.Step(path, first + 1, true);
    return first + 1;
  }
  // The run steps the bar twice for each path, as one by one: once before it, the rest after.
  const LONG end = first + static_cast<LONG>(orders.size());
  dialog_.Step(paths[start], first + 1, true);
  const auto started = std::chrono::steady_clock::now();
  const std::vector<MadeObject> made = MakeOrders(orders);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  for (size_t i = 0; i < made.size(); ++i) {
    if (made[i].how != MadeHow::kNone)
      AddObject(made[i].id);
    else
      REPORT_FAILURE("No object could be made for \"%s\".", orders[i].text.c_str());
  }
  if (ms < kRunMs / 2 && orders.size() == batch)
    batch = std::min(batch * 2, kMostOrdersAtOnce);
  else if (ms > kRunMs)
    batch = std::max<size_t>(batch / 2, 1);
  dialog_.Advance(paths[static_cast<size_t>(end) - 1], end, 2 * (end - first) - 1);
  return end;
}

bool DataImport::OrderForPath(const std::string& path, ObjectOrder& order) {
  if (path.empty()) return false;
  switch (KindOfPath(path)) {
    case PathKind::kFile:
      order = {OrderKind::kFile, path, PathText::StripPath(path)};
      return true;
    case PathKind::kPage: {
      // ImportUrlNoTitle(path): the page is named by its title, else by its file name.
      std::string url = path;
      std::string rest;
      SplitFirstLine(&url, &rest);
      if (url != path) return false;  // a name with a line break or blanks around it
      order = {OrderKind::kWeb, url, TitleForNewWeb(url, rest, std::string())};
      return true;
    }
    default:
      return false;
  }
}

std::vector<MadeObject> DataImport::MakeOrders(const std::vector<ObjectOrder>& orders) {
  // Finding and making run in one process at a time, so that the second finds the first's; the
  // server makes the batch while this process holds the lock.
  FindOrCreateLock lock("objects");
  std::vector<MadeObject> made;
  if (MakeOrdersInServer(orders, made)) return made;
  made.clear();
  ObjectMaker maker;
  for (const ObjectOrder& order : orders) made.push_back(maker.Make(order));
  return made;
}

bool DataImport::MakeOrdersInServer(const std::vector<ObjectOrder>& orders,
                                    std::vector<MadeObject>& made) {
  if (!makeInBatches) return false;
  Face<IObjectMaking> server = ObjectMakingServer();
  if (!server.p) return false;
  CoTaskString record;
  const HRESULT hr = server->MakeObjects(EncodeObjectOrders(orders).c_str(), &record.taskMem);
  if (FAILED(hr)) {
    // A server without batches makes them one by one, unreported.
    if (hr != E_NOTIMPL) REPORT_HRESULT(hr);
    return false;
  }
  record.AdoptTaskMem();
  if (!DecodeMadeObjects(record.text, &made) || made.size() != orders.size()) {
    REPORT_FAILURE("The objects the server made do not parse; they are made one by one.");
    return false;
  }
  return true;
}

Face<IObjectMaking> DataImport::ObjectMakingServer() {
  Face<ICurator> curator = services_.GetCurator();
  Face<IObjectMaking> server;
  if (!curator.p || FAILED(curator->QueryInterface(IID_OF(IObjectMaking),
                                                   reinterpret_cast<void**>(&server.p))))
    server.p = nullptr;
  return server;
}

std::vector<HRESULT> DataImport::AddEntries(ICategory* category, ICategoryMembers* members,
                                            const std::vector<DataEntry>& entries, size_t first,
                                            size_t end) {
  std::vector<HRESULT> results;
  if (members) {
    std::vector<GUID> ids;
    std::vector<BYTE> kinds;
    for (size_t i = first; i < end; ++i) {
      ids.push_back(entries[i].id);
      kinds.push_back(entries[i].kind >= 0 && entries[i].kind <= 0xFF
                          ? static_cast<BYTE>(entries[i].kind)
                          : BYTE{0xFF});
    }
    CoTaskString record;
    const HRESULT hr = members->AddMembers(static_cast<ULONG>(ids.size()), ids.data(),
                                           kinds.data(), &record.taskMem);
    if (SUCCEEDED(hr)) {
      record.AdoptTaskMem();
      if (DecodeMemberResults(record.text, &results) && results.size() == ids.size())
        return results;
      REPORT_FAILURE("The results of adding members do not parse; they are added one by one.");
    } else {
      REPORT_HRESULT(hr);
    }
  }
  // One by one: an entry added already is added again without a change.
  results.clear();
  for (size_t i = first; i < end; ++i) results.push_back(AddOneEntry(category, entries[i]));
  return results;
}

HRESULT DataImport::AddOneEntry(ICategory* category, const DataEntry& entry) {
  const bool subcategory =
      entry.kind == DataEntry::kCategory ||
      (entry.kind == DataEntry::kUnknown && !services_.GetCategory(entry.id).IsEmpty());
  if (entry.kind == DataEntry::kObject || entry.kind == DataEntry::kUnknown)
    return subcategory ? category->AddSubcat(entry.id) : category->AddObject(entry.id);
  if (entry.kind == DataEntry::kCategory) return category->AddSubcat(entry.id);
  return E_FAIL;
}
