#include "Tools/curator-ctl/CategoryTree.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "Common/COM/Face.h"
#include "client/CategoryFace.h"

namespace {

struct Level {
  Face<ICategoryEnum> subcats;
  size_t depth;
  std::string category;         // "<name> <GUID>" of the category whose subcategories these are
  std::set<std::string> given;  // what this enumeration gave so far
};

// Prints the category; true when it was not listed before.
bool PrintCategory(CategoryFace& category, size_t depth, std::set<std::string>& listed,
                   std::string& line, std::ostream& out) {
  const std::string id = category.GetID().AsString();
  const bool first = listed.insert(id).second;
  line = category.GetName() + ' ' + id;
  out << std::string(2 * depth, ' ') << line << (first ? "" : " (listed above)") << '\n';
  return first;
}

void SayFailed(std::ostream& out, size_t depth, const char* what, const std::string& category,
               HRESULT hr) {
  char status[16];
  std::snprintf(status, sizeof status, "0x%08X", static_cast<unsigned>(hr));
  out << std::string(2 * depth, ' ') << '(' << what << category << " cannot be listed: " << status
      << ")\n";
}

}  // namespace

bool PrintCategoryTree(ICategory* top, std::ostream& out, size_t maxLines) {
  if (!top) return false;
  bool whole = true;
  std::set<std::string> listed;
  // Depth first, with the open enumerators on a stack of their own rather than the call stack.
  std::vector<Level> open;
  auto openSubcats = [&](CategoryFace& category, const std::string& line, size_t depth) {
    Level level{{}, depth, line, {}};
    HRESULT hr = category.category->ListSubcats(&level.subcats.p);
    if (SUCCEEDED(hr) && level.subcats.IsEmpty()) hr = E_POINTER;
    if (FAILED(hr)) {
      level.subcats.p = nullptr;
      SayFailed(out, depth, "the subcategories of ", line, hr);
      whole = false;
      return;
    }
    open.push_back(std::move(level));
  };
  CategoryFace start;
  start.category.Attach(top);
  std::string line;
  PrintCategory(start, 0, listed, line, out);
  size_t lines = 1;
  openSubcats(start, line, 1);
  while (!open.empty()) {
    Level& level = open.back();
    HRESULT hr = level.subcats->HasMore();
    if (hr == S_FALSE) {
      open.pop_back();
      continue;
    }
    CategoryFace next;
    if (SUCCEEDED(hr)) hr = level.subcats->GetNext(&next.category.p);
    // The list may have grown shorter since HasMore answered.
    if (hr == PEL_E_ENDOFENUM) {
      next.category.p = nullptr;
      open.pop_back();
      continue;
    }
    if (SUCCEEDED(hr) && next.category.IsEmpty()) hr = E_POINTER;
    if (FAILED(hr)) {
      next.category.p = nullptr;
      SayFailed(out, level.depth, "the rest of the subcategories of ", level.category, hr);
      whole = false;
      open.pop_back();
      continue;
    }
    // An enumeration that gives a category again would give it for ever.
    if (!level.given.insert(next.GetID().AsString()).second) {
      open.pop_back();
      continue;
    }
    if (lines == maxLines) {
      out << "(the listing stops here: it has " << maxLines << " lines)\n";
      return false;
    }
    const size_t depth = level.depth;
    ++lines;
    if (PrintCategory(next, depth, listed, line, out)) openSubcats(next, line, depth + 1);
  }
  return whole;
}
