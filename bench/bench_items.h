// Items for the benchmarks that fill a category: named objects made in their envelopes'
// categories by the database server in batches (IObjectMaking), a file's or a link-only web's,
// and filed in a category (and, if given, every tenth in a second one) in batches
// (ICategoryMembers), as an import makes and files them.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "Common/COM/CoTaskString.h"
#include "client/FindOrCreateLock.h"
#include "client/ObjectMaking.h"
#include "client/PelServices.h"
#include "curator/interfaces/Curator.h"

namespace bench {

// The items first .. first+count-1: item n is a file object when `halfFiles` and n is even, else
// a link-only web, named "Item <n * 7919 % 100000>". The made items' ids are appended to *ids
// when given. False when a batch fails or an item is not made.
inline bool NewItems(PelServices& services, int first, int count, bool halfFiles,
                     const GUID& category, const GUID& second = GUID_NULL,
                     std::vector<GUID>* ids = nullptr) {
  Face<ICurator> curator = services.GetCurator();
  Face<IObjectMaking> making;
  if (!curator.p || FAILED(curator->QueryInterface(IID_OF(IObjectMaking),
                                                   reinterpret_cast<void**>(&making.p)))) {
    making.p = nullptr;
    return false;
  }
  auto membersOf = [&](const GUID& id) {
    Face<ICategoryMembers> members;
    Interface<ICategory> filed = services.GetCategory(id);
    if (filed.IsEmpty() || FAILED(filed->QueryInterface(IID_OF(ICategoryMembers),
                                                        reinterpret_cast<void**>(&members.p))))
      members.p = nullptr;
    return members;
  };
  Face<ICategoryMembers> members = membersOf(category);
  Face<ICategoryMembers> secondMembers;
  if (second != GUID_NULL) secondMembers = membersOf(second);
  if (!members.p || (second != GUID_NULL && !secondMembers.p)) return false;
  auto add = [](ICategoryMembers* into, const std::vector<GUID>& added) {
    const std::vector<BYTE> kinds(added.size(), 1);
    CoTaskString record;
    std::vector<HRESULT> results;
    if (FAILED(into->AddMembers(static_cast<ULONG>(added.size()), added.data(), kinds.data(),
                                &record.taskMem)))
      return false;
    record.AdoptTaskMem();
    return DecodeMemberResults(record.text, &results) && results.size() == added.size() &&
           std::all_of(results.begin(), results.end(), [](HRESULT hr) { return SUCCEEDED(hr); });
  };
  for (int from = first; from < first + count;) {
    const int to = std::min(first + count, from + static_cast<int>(kMaxObjectOrders));
    std::vector<ObjectOrder> orders;
    for (int n = from; n < to; ++n) {
      const std::string name = "Item " + std::to_string(n * 7919 % 100000);
      if (halfFiles && n % 2 == 0)
        orders.push_back({OrderKind::kFile,
                          "/home/user/clips/folder " + std::to_string(n) + "/page.html", name});
      else
        orders.push_back({OrderKind::kWeb, "http://www.example.test/pages/" + std::to_string(n),
                          name});
    }
    std::vector<MadeObject> made;
    {
      FindOrCreateLock lock("objects");
      CoTaskString record;
      if (FAILED(making->MakeObjects(EncodeObjectOrders(orders).c_str(), &record.taskMem)))
        return false;
      record.AdoptTaskMem();
      if (!DecodeMadeObjects(record.text, &made) || made.size() != orders.size()) return false;
    }
    std::vector<GUID> madeIds, tenths;
    for (size_t i = 0; i < made.size(); ++i) {
      if (made[i].how != MadeHow::kMade) return false;
      madeIds.push_back(made[i].id);
      if ((from + static_cast<int>(i)) % 10 == 0) tenths.push_back(made[i].id);
    }
    if (!add(members.p, madeIds) || (secondMembers.p && !tenths.empty() && !add(secondMembers.p, tenths)))
      return false;
    if (ids) ids->insert(ids->end(), madeIds.begin(), madeIds.end());
    from = to;
  }
  return true;
}

}  // namespace bench
