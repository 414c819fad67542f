// The population list without a server: which libraries it loads (only installed components),
// what their masks make of them, their order by phase, and how the retry list names them; the
// web-uri lookups of the stock webs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "Common/tests/report_fixture.h"
#include "admin/shared/AdminExceptions.h"
#include "admin/shared/PopulateList.h"
#include "admin/shared/StockWebInstall.h"
#include "platform/base/files.h"
#include "platform/base/installed_components.h"
#include "testsupport/component_library.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

std::string Probe(const std::string& name) {
  return tamsel::testing::Canonical(PROBE_FOLDER) + "/probe_" + name + ".so";
}

std::string Loaded() {
  const char* loaded = std::getenv("PROBE_LOADED");
  return loaded ? loaded : "";
}

class PopulationListTest : public commontest::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    Configure(0, 8);
  }
  // Each entry as "<name> 0x<phase>".
  static std::vector<std::string> Entries(const PopulateList& list) {
    std::vector<std::string> entries;
    for (POSITION p = list.GetHeadPosition(); p;) {
      const auto& entry = static_cast<const PopulateEntry&>(list.GetNext(p));
      char phase[16];
      std::snprintf(phase, sizeof phase, "0x%lx", static_cast<unsigned long>(entry.phase));
      const std::string name = std::filesystem::path(entry.path).stem().string().substr(6);
      entries.push_back(name + " " + phase);
    }
    return entries;
  }
};

TEST_F(PopulationListTest, AFolderGivesEntriesByPhaseOfInstalledComponentsOnly) {
  std::vector<std::string> notices;
  PopulateList list([&](const std::string& text) { notices.push_back(text); });
  list.AddFolder(PROBE_FOLDER);
  // In the order the folder gives them: one entry per phase bit; masks 0 and 1 and a library
  // without PellinRegisterInfo give none; the library the manifest does not list is not loaded.
  EXPECT_THAT(Entries(list), ElementsAre("a1000 0x1000", "b4 0x4", "c10 0x10", "d110 0x10",
                                         "d110 0x100", "gnoregister 0x10"));
  EXPECT_THAT(Loaded(), Not(HasSubstr("unlisted")));
  EXPECT_FALSE(IsInstalledComponent(Probe("unlisted")));
  EXPECT_TRUE(IsInstalledComponent(Probe("b4")));
  EXPECT_TRUE(notices.empty());
  EXPECT_THAT(LogText(), HasSubstr("Failed \"phaseAtNext != 0\"."));

  list.Begin();
  EXPECT_THAT(Entries(list), ElementsAre("b4 0x4", "c10 0x10", "d110 0x10", "gnoregister 0x10",
                                         "d110 0x100", "a1000 0x1000"));

  // The retry list names a library with its last answer once it has one.
  POSITION head = list.GetHeadPosition();
  auto& first = static_cast<PopulateEntry&>(list.GetAt(head));
  EXPECT_EQ(list.EntryText(first), Probe("b4"));
  first.lastResult = 1;
  EXPECT_EQ(list.EntryText(first), Probe("b4") + " (returned 0x00000001)");
}

TEST_F(PopulationListTest, EntryPointCallLoadsOnlyInstalledComponents) {
  EXPECT_EQ(PopulateList::EntryPointCall(Probe("d110"), "PellinRegisterInfo"), 0x110);
  try {
    PopulateList::EntryPointCall(Probe("unlisted"), "PellinRegisterInfo");
    ADD_FAILURE() << "loaded";
  } catch (const LibLoadError& e) {
    EXPECT_EQ(e.Code(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  }
  EXPECT_THAT(Loaded(), Not(HasSubstr("unlisted")));
  EXPECT_THROW(PopulateList::EntryPointCall(Probe("gnoregister"), "PellinRegister"), LibEntryError);
  EXPECT_THROW(PopulateList::EntryPointCall(Probe("missing"), "PellinRegister"), LibLoadError);
}

// A library is installed by its place in the manifest: a name of the library folder or a path
// that resolves to a listed file, which others cannot write.
TEST_F(PopulationListTest, OnlyListedFilesOthersCannotWriteAreInstalledComponents) {
  EXPECT_EQ(InstalledComponentPath("StoreSteward.so"),
            InstalledLibraryFolder() + "/StoreSteward.so");
  EXPECT_EQ(InstalledComponentPath("libtamsel_base.so"), "");  // there, but not listed
  EXPECT_EQ(InstalledComponentPath("probe_f1.so"), "");        // listed, but in another folder
  const std::string listed = Probe("f1");
  const std::string link = home() + "/link.so";
  const std::string copy = home() + "/copy.so";
  std::filesystem::create_symlink(listed, link);
  std::filesystem::copy_file(listed, copy);
  EXPECT_EQ(InstalledComponentPath(link), listed);
  EXPECT_EQ(InstalledComponentPath(copy), "");
  // Writable by others, it is no longer loaded.
  const auto permissions = std::filesystem::status(listed).permissions();
  std::filesystem::permissions(listed, std::filesystem::perms::others_write,
                               std::filesystem::perm_options::add);
  EXPECT_FALSE(IsInstalledComponent(listed));
  std::filesystem::permissions(listed, permissions);
  EXPECT_TRUE(IsInstalledComponent(listed));
}

class StockDocumentTest : public tamsel::testing::TamselTest {};

TEST_F(StockDocumentTest, AWebUriMustNameAFileInsideItsDocumentsFolder) {
  const std::string docs = home() + "/docs";
  ASSERT_TRUE(CreateDirectories(docs + "/intro"));
  ASSERT_TRUE(WriteFileAtomically(docs + "/intro/index.htm", "<p>hi</p>"));
  ASSERT_TRUE(WriteFileAtomically(home() + "/outside.htm", "<p>no</p>"));
  std::filesystem::create_symlink(home() + "/outside.htm", docs + "/sneaky.htm");
  const std::string inside = docs + "/intro/index.htm";
  EXPECT_EQ(ResolveStockDocument(docs, "intro/index.htm"), inside);
  EXPECT_EQ(ResolveStockDocument(docs, "./intro/../intro/index.htm"), inside);
  EXPECT_EQ(ResolveStockDocument(docs, inside), inside);
  EXPECT_EQ(ResolveStockDocument(docs, "file://" + inside), inside);
  for (const std::string& refused :
       {std::string("../outside.htm"), home() + "/outside.htm", std::string("sneaky.htm"),
        std::string("intro"), std::string("missing.htm"), std::string("http://example.com/a"),
        std::string("javascript:alert(1)"), std::string("")})
    EXPECT_EQ(ResolveStockDocument(docs, refused), "") << refused;
}

TEST(StockWebLookupTest, ARelativeToNamesADocsRootByItsExactId) {
  XMLPropList list(kDocsPropertiesRoot);
  list.AddRaw("<docs-root id=\"Docs\">", "first");
  list.AddRaw("<docs-root>", "no id");
  list.AddRaw("<docs-root id=\"docs\">", "second &amp; last");
  const std::string tag = "<web-uri relative-to=\"docs\">";
  EXPECT_TRUE(HasRelativeTo(tag));
  EXPECT_FALSE(HasRelativeTo("<web-uri>"));
  EXPECT_EQ(RelativeTo(tag), "docs");
  EXPECT_EQ(FindDocsRoot(list, RelativeTo(tag)), "second & last");
  EXPECT_EQ(FindDocsRoot(list, "Docs"), "first");
  EXPECT_EQ(FindDocsRoot(list, "nowhere"), "");
}

}  // namespace
