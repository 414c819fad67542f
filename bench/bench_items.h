// Items for the benchmarks that fill a category: a named object in its envelope's category, a
// file or a link-only web, filed in a category (and, if given, a second one).
#pragma once

#include <string>

#include "client/PelItemFace.h"
#include "client/PelServices.h"
#include "client/StockIds.h"
#include "envelopes/interfaces/Envelopes.h"
#include "store/interfaces/CoreKinds.h"
#include "store/interfaces/NamingHandlers.h"

namespace bench {

inline bool NewItem(PelServices& services, int n, bool file, const GUID& category,
                    const GUID& second = GUID_NULL) {
  GUID id;
  CoCreateGuid(&id);
  Interface<ICategory> home = services.GetCategory(file ? ArkID_FileEnvelope : ArkID_WebEnvelope);
  if (home.IsEmpty()) return false;
  PelItemFace item(guid(id), home.p);
  if (item.IsEmpty()) return false;
  FaceQI<IName> names;
  if (!item.AggregateHandler(guid(ArkID_Name), -1, names)) return false;
  std::string name = "Item " + std::to_string(n * 7919 % 100000);
  names->WriteName(name.data());
  if (file) {
    FaceQI<IFileEnvelope> envelope(item.p);
    if (envelope.IsEmpty()) return false;
    envelope->SetPath(("/home/user/clips/folder " + std::to_string(n) + "/page.html").c_str());
  } else {
    FaceQI<IWebEnvelope> envelope(item.p);
    if (envelope.IsEmpty()) return false;
    envelope->SetSourceUrl(("http://www.example.test/pages/" + std::to_string(n)).c_str());
    envelope->SetLinkOnly(TRUE);
  }
  if (FAILED(item->Commit())) return false;
  for (const GUID& target : {category, second}) {
    if (target == GUID_NULL) continue;
    Interface<ICategory> filed = services.GetCategory(target);
    if (filed.IsEmpty() || FAILED(filed.p->AddObject(id))) return false;
  }
  return true;
}

}  // namespace bench
