// curator-ctl's walk of the tree against a server that does not play by the rules: stand-in
// categories whose enumerations repeat, never end or fail, and a tree larger than the bound.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Tools/curator-ctl/CategoryTree.h"
#include "userarks/tests/stand_in_categories.h"

namespace {

GUID Id(int n) {
  GUID id = MakeGuid("{5A1C0000-0000-4000-8000-000000000000}");
  id.Data1 += static_cast<uint32_t>(n);
  return id;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The walk printed for ever (430,225 lines in 75 s) for a server whose enumeration never ended.
TEST(CategoryTreeTest, AnEnumerationThatRepeatsEndsAndAWalkStopsAtItsBound) {
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  {
    // The root's enumeration gives A for ever (here: a hundred thousand times); A lists itself.
    userarkstest::StandInTree tree;
    tree.Add(Id(0), "Root", {}, std::vector<GUID>(100000, Id(1)), {});
    tree.Add(Id(1), "A", {Id(0)}, {Id(1), Id(1)}, {});
    std::ostringstream out;
    EXPECT_TRUE(PrintCategoryTree(tree.Get(Id(0)), out));
    EXPECT_EQ(Lines(out.str()),
              (std::vector<std::string>{"Root " + GuidToString(Id(0)), "  A " + GuidToString(Id(1)),
                                        "    A " + GuidToString(Id(1)) + " (listed above)"}));
  }
  {
    // Fifty distinct subcategories, listed up to a bound of ten lines.
    userarkstest::StandInTree tree;
    std::vector<GUID> subcats;
    for (int i = 1; i <= 50; ++i) {
      subcats.push_back(Id(i));
      tree.Add(Id(i), "C" + std::to_string(i), {Id(0)}, {}, {});
    }
    tree.Add(Id(0), "Root", {}, subcats, {});
    std::ostringstream out;
    EXPECT_FALSE(PrintCategoryTree(tree.Get(Id(0)), out, 10));
    const std::vector<std::string> lines = Lines(out.str());
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[9], "  C9 " + GuidToString(Id(9)));
    EXPECT_EQ(lines[10], "(the listing stops here: it has 10 lines)");
  }
  CoUninitialize();
}

// A failed listing ended the enumeration as if the list were complete, and the walk said nothing.
TEST(CategoryTreeTest, AFailedListingIsSaidWhereItFailedAndTheWalkGoesOn) {
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  {
    // A's enumeration fails at once; the root's fails at its third entry (a GUID of no category).
    userarkstest::StandInTree tree;
    tree.Add(Id(0), "Root", {}, {Id(1), Id(2), Id(9), Id(3)}, {});
    tree.Add(Id(1), "A", {Id(0)}, {Id(3)}, {});
    tree.Add(Id(2), "B", {Id(0)}, {}, {});
    tree.Add(Id(3), "C", {Id(0)}, {}, {});
    tree.SetStuck(Id(1));
    std::ostringstream out;
    EXPECT_FALSE(PrintCategoryTree(tree.Get(Id(0)), out));
    const std::string root = "Root " + GuidToString(Id(0)), a = "A " + GuidToString(Id(1));
    EXPECT_EQ(
        Lines(out.str()),
        (std::vector<std::string>{
            root, "  " + a,
            "    (the rest of the subcategories of " + a + " cannot be listed: 0x80004005)",
            "  B " + GuidToString(Id(2)),
            "  (the rest of the subcategories of " + root + " cannot be listed: 0x80004005)"}));
  }
  CoUninitialize();
}

}  // namespace
