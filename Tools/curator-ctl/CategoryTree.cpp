#include "Tools/curator-ctl/CategoryTree.h"

#include <set>
#include <string>
#include <vector>

#include "Common/COM/Face.h"
#include "client/CategoryFace.h"

namespace {

struct Level {
  Face<ICategoryEnum> subcats;
  size_t depth;
};

// Prints the category; true when it was not listed before.
bool PrintCategory(CategoryFace& category, size_t depth, std::set<std::string>& listed,
                   std::ostream& out) {
  const std::string id = category.GetID().AsString();
  const bool first = listed.insert(id).second;
  out << std::string(2 * depth, ' ') << category.GetName() << ' ' << id
      << (first ? "" : " (listed above)") << '\n';
  return first;
}

Face<ICategoryEnum> SubcatsOf(CategoryFace& category) {
  Face<ICategoryEnum> subcats;
  if (FAILED(category.category->ListSubcats(&subcats.p))) subcats.p = nullptr;
  return subcats;
}

}  // namespace

void PrintCategoryTree(ICategory* top, std::ostream& out) {
  if (!top) return;
  std::set<std::string> listed;
  CategoryFace start;
  start.category.Attach(top);
  PrintCategory(start, 0, listed, out);
  // Depth first, with the open enumerators on a stack of their own rather than the call stack.
  std::vector<Level> open;
  open.push_back({SubcatsOf(start), 1});
  while (!open.empty()) {
    Level& level = open.back();
    CategoryFace next;
    if (level.subcats.IsEmpty() || level.subcats->HasMore() != S_OK ||
        FAILED(level.subcats->GetNext(&next.category.p)) || next.category.IsEmpty()) {
      next.category.p = nullptr;
      open.pop_back();
      continue;
    }
    const size_t depth = level.depth;
    if (PrintCategory(next, depth, listed, out)) open.push_back({SubcatsOf(next), depth + 1});
  }
}
