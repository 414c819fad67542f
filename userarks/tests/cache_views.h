// Two descriptions of the category tree below "The Category tree", in one text form so that tests
// compare them: what the cache holds (every entry reached from the root entry, read through
// ICacheEntry, in this process or through proxies), and what a fresh rebuild would hold (read from
// the server's categories). Per category: name, parents and subcategories (the GUIDs of categories
// of the tree, sorted, and how many others), objects in order, rights and icon.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Common/COM/Face.h"
#include "client/AccessRights.h"
#include "client/ResourceProperty.h"
#include "client/StockIds.h"
#include "platform/base/taskmem.h"
#include "userarks/interfaces/UIArks.h"

namespace userarkstest {

using TreeView = std::map<GUID, std::string, GuidLess>;

// The GUIDs of a set that name categories of the tree, and how many others it holds.
struct Walked {
  std::vector<GUID> ids;
  int outside = 0;
};

// What an entry enumerator yields: the entries it answers, and a count of the GUIDs the cache has
// no entry for.
inline Walked EntryIds(ICacheEntryEnum* walk) {
  Walked walked;
  while (walk && walk->HasMore() == S_OK) {
    ICacheEntry* next = nullptr;
    HRESULT hr = walk->GetNext(&next);
    if (hr == E_UNEXPECTED) {
      ++walked.outside;
      continue;
    }
    if (FAILED(hr) || !next) break;
    GUID id{};
    next->GetID(&id);
    next->Release();
    walked.ids.push_back(id);
  }
  if (walk) walk->Release();
  return walked;
}

inline std::string IdList(std::vector<GUID> ids, bool sorted) {
  if (sorted) std::sort(ids.begin(), ids.end(), GuidLess());
  std::string text;
  for (const GUID& id : ids) text += " " + GuidToString(id);
  return text;
}

inline std::string SetText(const Walked& walked) {
  return IdList(walked.ids, true) + " outside " + std::to_string(walked.outside);
}

inline std::string RightsAndIcon(bool hasRights, const SuggestedRights& rights, const GUID& icon) {
  std::string text;
  if (hasRights)
    text += " rights " + GuidToString(rights.ownerID) + " " + std::to_string(rights.rights);
  if (icon != GUID_NULL) text += " icon " + GuidToString(icon);
  return text;
}

// One entry: name, parents, subcategories, objects, rights, icon.
inline std::string DescribeEntry(ICacheEntry* entry) {
  char* name = nullptr;
  entry->GetName(&name);
  std::string text = std::string("name \"") + (name ? name : "") + "\"";
  CoTaskMemFree(name);
  ICacheEntryEnum* walk = nullptr;
  entry->ListParents(&walk);
  text += " parents" + SetText(EntryIds(walk));
  walk = nullptr;
  entry->ListSubcats(&walk);
  text += " subcats" + SetText(EntryIds(walk));
  text += " objects";
  IGuidList* objects = nullptr;
  if (SUCCEEDED(entry->ListObjects(&objects)) && objects) {
    LONG length = 0;
    objects->GetLength(&length);
    for (LONG i = 0; i < length; ++i) {
      GUID id{};
      objects->GetAt(i, &id);
      text += " " + GuidToString(id);
    }
    objects->Release();
  }
  SuggestedRights rights{};
  const bool hasRights = entry->GetRights(&rights) == S_OK;
  GUID icon = GUID_NULL;
  entry->GetIcon(&icon);
  return text + RightsAndIcon(hasRights, rights, icon);
}

// Every entry of the cache reached from the root entry through subcategories.
inline TreeView CacheView(IUIArks* handler) {
  TreeView view;
  std::vector<GUID> pending{ArkID_CategoryTree};
  while (!pending.empty()) {
    GUID id = pending.back();
    pending.pop_back();
    if (view.count(id)) continue;
    Face<ICacheEntry> entry;
    if (FAILED(handler->GetCacheEntry(id, &entry.p)) || !entry.p) continue;
    view[id] = DescribeEntry(entry);
    ICacheEntryEnum* walk = nullptr;
    entry->ListSubcats(&walk);
    for (const GUID& child : EntryIds(walk).ids) pending.push_back(child);
  }
  return view;
}

// The server's side: a category by GUID (empty when none), and the lists the tests read.
struct ServerTree {
  std::function<Face<ICategory>(const GUID&)> get;

  static std::vector<GUID> Drain(IObjectEnum* ids) {
    std::vector<GUID> out;
    GUID id{};
    while (ids && ids->HasMore() == S_OK && SUCCEEDED(ids->GetNext(&id))) out.push_back(id);
    if (ids) ids->Release();
    return out;
  }
  static std::vector<GUID> Subcats(ICategory* category) {
    std::vector<GUID> ids;
    ICategoryEnum* subcats = nullptr;
    if (FAILED(category->ListSubcats(&subcats))) return ids;
    while (subcats->HasMore() == S_OK) {
      ICategory* next = nullptr;
      if (SUCCEEDED(subcats->GetNext(&next)) && next) {
        GUID id{};
        next->GetID(&id);
        next->Release();
        ids.push_back(id);
      }
    }
    subcats->Release();
    return ids;
  }
  static std::vector<GUID> Parents(ICategory* category) {
    IObjectEnum* ids = nullptr;
    return SUCCEEDED(category->ListParentSet(&ids)) ? Drain(ids) : std::vector<GUID>{};
  }
  static std::vector<GUID> Objects(ICategory* category) {
    IObjectEnum* ids = nullptr;
    return SUCCEEDED(category->ListDecreed(&ids)) ? Drain(ids) : std::vector<GUID>{};
  }
  static std::string Name(ICategory* category) {
    char* text = nullptr;
    category->GetName(&text);
    std::string name = text ? text : "";
    CoTaskMemFree(text);
    return name;
  }

  // What a fresh rebuild of the cache would hold.
  TreeView View() const {
    std::set<GUID, GuidLess> tree;
    std::vector<GUID> pending{ArkID_CategoryTree};
    while (!pending.empty()) {
      GUID id = pending.back();
      pending.pop_back();
      Face<ICategory> category = get(id);
      if (!category.p || !tree.insert(id).second) continue;
      for (const GUID& child : Subcats(category)) pending.push_back(child);
    }
    auto inTree = [&](const std::vector<GUID>& ids) {
      Walked walked;
      for (const GUID& id : ids) {
        if (tree.count(id))
          walked.ids.push_back(id);
        else
          ++walked.outside;
      }
      return walked;
    };
    TreeView view;
    for (const GUID& id : tree) {
      Face<ICategory> category = get(id);
      AccessRights rights(id);
      view[id] = "name \"" + Name(category) + "\" parents" + SetText(inTree(Parents(category))) +
                 " subcats" + SetText(inTree(Subcats(category))) + " objects" +
                 IdList(Objects(category), false) +
                 RightsAndIcon(rights.IsLoaded() && rights.HasRights(), rights.Rights(),
                               ResourceProperty(id).GetResourceID(ResTypeID_Icon));
    }
    return view;
  }
};

// Serves the calling thread's messages until the cache equals a fresh rebuild, or until 20 s have
// passed; whether it did. The differences left are described in *differences.
inline bool AwaitCacheEqualsServer(IUIArks* handler, const ServerTree& server,
                                   std::string* differences) {
  const TreeView expected = server.View();
  const DWORD start = GetTickCount();
  TreeView cache;
  for (;;) {
    cache = CacheView(handler);
    if (cache == expected) return true;
    if (GetTickCount() - start > 20000) break;
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    Sleep(1);
  }
  for (const auto& [id, text] : expected)
    if (cache[id] != text)
      *differences += GuidToString(id) + "\n  server: " + text + "\n  cache:  " + cache[id] + "\n";
  for (const auto& [id, text] : cache)
    if (!expected.count(id)) *differences += GuidToString(id) + " only cached: " + text + "\n";
  return false;
}

}  // namespace userarkstest
