// The manual as the build installs it: the pages its StockWebProps.xml names and every page they
// lead to lie in the manual's folder, link the installed style sheet, run no script, and name
// only files that are installed; no installed page is left unreachable.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/base/files.h"
#include "testsupport/tamsel_home.h"

namespace browsertest {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Matches(const std::string& text, const std::regex& pattern) {
  std::vector<std::string> found;
  for (std::sregex_iterator m(text.begin(), text.end(), pattern), end; m != end; ++m)
    found.push_back((*m)[1].str());
  return found;
}

TEST(InstalledManual, ItsPagesLinkTheInstalledStyleAndOnlyInstalledFiles) {
  const fs::path folder =
      fs::weakly_canonical(tamsel::testing::BuildDir() + "/share/tamsel/Documents/Manual");
  const std::string props = ReadWholeFile((folder / "StockWebProps.xml").string()).value_or("");
  std::vector<std::string> pending = Matches(props, std::regex("<web-uri>([^<]*)</web-uri>"));
  ASSERT_FALSE(pending.empty()) << "no page is installed as a stock web in " << folder;
  std::set<std::string> reached;
  while (!pending.empty()) {
    const std::string page = pending.back();
    pending.pop_back();
    if (!reached.insert(page).second) continue;
    SCOPED_TRACE(page);
    const std::optional<std::string> text = ReadWholeFile((folder / page).string());
    ASSERT_TRUE(text.has_value());
    EXPECT_NE(text->find("<link rel=\"stylesheet\" href=\"../../Style/summary.css\">"),
              std::string::npos);
    EXPECT_EQ(text->find("<script"), std::string::npos);
    for (const std::string& target :
         Matches(*text, std::regex("(?:href|src)=\"([^\"#]*)[^\"]*\""))) {
      const fs::path file = fs::weakly_canonical(folder / target);
      EXPECT_TRUE(fs::is_regular_file(file)) << target;
      if (file.parent_path() == folder && file.extension() == ".htm")
        pending.push_back(file.filename().string());
    }
  }
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() == ".htm") {
      EXPECT_TRUE(reached.count(entry.path().filename().string())) << entry.path();
    }
  }
}

}  // namespace
}  // namespace browsertest
