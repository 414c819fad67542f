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
  std::set<std::string> given;  // what this enumeration gave so far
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

void PrintCategoryTree(ICategory* top, std::ostream& out, size_t maxLines) {
  if (!top) return;
  std::set<std::string> listed;
  CategoryFace start;
  start.category.Attach(top);
  PrintCategory(start, 0, listed, out);
  size_t lines = 1;
  // Depth first, with the open enumerators on a stack of their own rather than the call stack.
  std::vector<Level> open;
  open.push_back({SubcatsOf(start), 1, {}});
  while (!open.empty()) {
    Level& level = open.back();
    CategoryFace next;
    if (level.subcats.IsEmpty() || level.subcats->HasMore() != S_OK ||
        FAILED(level.subcats->GetNext(&next.category.p)) || next.category.IsEmpty()) {
      next.category.p = nullptr;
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
      return;
    }
    const size_t depth = level.depth;
    ++lines;
    if (PrintCategory(next, depth, listed, out)) open.push_back({SubcatsOf(next), depth + 1, {}});
  }
}
