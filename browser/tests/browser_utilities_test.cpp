// The browser's text and placement helpers, the navigation allow-list, the frame's placement and
// pane sizes, and what setup writes for the browser: plain functions, no window, no server.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "Common/RegistryKey.h"
#include "Tools/setup/UserSettings.h"
#include "browser/TreePane/BrowserUtilities.h"
#include "browser/Tamsel/MainFrame.h"
#include "browser/TreePane/NavigationPolicy.h"
#include "platform/base/files.h"
#include "testsupport/tamsel_home.h"

namespace browsertest {
namespace {

using tamsel::testing::TamselTest;

TEST(BrowserText, StripLastPathComponentAndGuidText) {
  EXPECT_EQ(StripLastPathComponent("c:\\dir\\file.htm"), "c:\\dir");
  EXPECT_EQ(StripLastPathComponent("/home/u/clips/index.htm"), "/home/u/clips");
  EXPECT_EQ(StripLastPathComponent("file.htm"), "file.htm");
  GUID id = GUID_NULL;
  EXPECT_EQ(GuidFromString("{9C60F455-E310-4F66-9325-D1CBF92A6AAC}", &id), S_OK);
  EXPECT_EQ(id, MakeGuid("{9C60F455-E310-4F66-9325-D1CBF92A6AAC}"));
  EXPECT_EQ(GuidFromString("9C60F455-E310-4F66-9325-D1CBF92A6AAC", &id), E_INVALIDARG);
  EXPECT_EQ(id, GUID_NULL);
}

TEST(BrowserText, CanonicalUrlsCompareAsTheSamePage) {
  EXPECT_EQ(CanonicalUrl(""), "");
  EXPECT_TRUE(SameUrl("tamsel://navigate?id=%7B9C60F455-E310-4F66-9325-D1CBF92A6AAC%7D",
                      "TAMSEL://Navigate/?id={9c60f455-e310-4f66-9325-d1cbf92a6aac}"));
  EXPECT_TRUE(SameUrl("file:///home/u/My%20Clips/a.htm", "file:///home/u/My%20Clips/a.htm"));
  // An escaped separator is no separator.
  EXPECT_FALSE(SameUrl("http://h/a%2Fb", "http://h/a/b"));
  EXPECT_FALSE(SameUrl("http://h/a", "http://h/b"));
}

TEST(BrowserText, UrlComparisonWorksForUrlsOfAnyLength) {
  // Two long URLs that differ only past the first few hundred characters are different pages;
  // the same long URL is the same page.
  const std::string stem = "http://example.test/" + std::string(5000, 'a');
  EXPECT_FALSE(SameUrl(stem + "/one", stem + "/two"));
  EXPECT_TRUE(SameUrl(stem + "/one", stem + "/one"));
  EXPECT_EQ(CanonicalUrl(stem + "/one").size(), stem.size() + 4);
}

TEST(NavigationPolicy, OnlyAllowListedSchemesAreNavigated) {
  const struct {
    const char* url;
    bool allowed;
  } cases[] = {
      {"tamsel:MyCategories", true},
      {"tamsel://navigate?id={9C60F455-E310-4F66-9325-D1CBF92A6AAC}", true},
      {"http://example.test/", true},
      {"https://example.test/a?b", true},
      {"ftp://example.test/file", true},
      {"javascript:alert(1)", false},
      {"JavaScript:alert(1)", false},
      {"data:text/html,<script>alert(1)</script>", false},
      {"vbscript:x", false},
      {"file:///nowhere/page.htm", true},
      {"no scheme at all", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsNavigableUrl(c.url), c.allowed) << c.url;
}

class NavigationFiles : public TamselTest {};

TEST_F(NavigationFiles, FileUrlsOfDocumentsOnlyNeverProgramsOrDesktopEntries) {
  const std::string page = home() + "/page.htm";
  const std::string program = home() + "/tool";
  const std::string entry = home() + "/run.desktop";
  ASSERT_TRUE(WriteFileAtomically(page, "<p>x</p>"));
  ASSERT_TRUE(WriteFileAtomically(program, "#!/bin/sh\n"));
  ASSERT_EQ(chmod(program.c_str(), 0700), 0);
  ASSERT_TRUE(WriteFileAtomically(entry, "[Desktop Entry]\n"));
  EXPECT_TRUE(IsNavigableUrl("file://" + page));
  EXPECT_FALSE(IsNavigableUrl("file://" + program));
  EXPECT_FALSE(IsNavigableUrl("file://" + entry));
}

TEST(FramePlacement, AStoredLayoutOffEveryScreenIsMovedOntoOne) {
  const RECT screens{0, 0, 1280, 1024};
  const RECT fallback{100, 100, 900, 700};
  // Nothing stored: the default place.
  EXPECT_TRUE(EqualRect(PlaceFrame(RECT{0, 0, 0, 0}, fallback, screens), fallback));
  // On the screen: kept.
  EXPECT_TRUE(
      EqualRect(PlaceFrame(RECT{50, 60, 850, 660}, fallback, screens), RECT{50, 60, 850, 660}));
  // Far right and below (a screen that is gone): moved onto the screen, its size kept.
  const RECT moved = PlaceFrame(RECT{5000, 4000, 5800, 4600}, fallback, screens);
  EXPECT_EQ(RectWidth(moved), 800);
  EXPECT_EQ(RectHeight(moved), 600);
  EXPECT_GE(moved.left, screens.left);
  EXPECT_GE(moved.top, screens.top);
  EXPECT_LE(moved.right, screens.right);
  EXPECT_LE(moved.bottom, screens.bottom);
  // Left of and above every screen.
  const RECT left = PlaceFrame(RECT{-3000, -2000, -2200, -1400}, fallback, screens);
  EXPECT_GE(left.left, 0);
  EXPECT_GE(left.top, 0);
  // Larger than the screens: made to fit.
  const RECT huge = PlaceFrame(RECT{0, 0, 9000, 9000}, fallback, screens);
  EXPECT_LE(RectWidth(huge), RectWidth(screens));
  EXPECT_LE(RectHeight(huge), RectHeight(screens));
}

TEST(FramePlacement, PaneSizesFromTheClientAreaAndTheStoredWidths) {
  // First run: a quarter of the width, four fifths of the height.
  PaneSizes first = FramePaneSizes(1000, 600, -1, -1);
  EXPECT_EQ(first.column, 250);
  EXPECT_EQ(first.treeHeight, 480);
  // A stored column width counts; a stored width of 0 counts as none.
  EXPECT_EQ(FramePaneSizes(1000, 600, 321, -1).column, 321);
  EXPECT_EQ(FramePaneSizes(1000, 600, 0, -1).column, 250);
  // A stored tree height above the fifth below four fifths falls back to four fifths.
  EXPECT_EQ(FramePaneSizes(1000, 600, -1, 500).treeHeight, 480);
  EXPECT_EQ(FramePaneSizes(1000, 600, -1, 100).treeHeight, 100);
}

class SetupForTheBrowser : public TamselTest {};

TEST_F(SetupForTheBrowser, TheClippingsFolderIsRecordedAndAChosenOneKept) {
  std::string failure;
  const std::string folder = tamsel::setup::EnsureClippingsFolder(&failure);
  ASSERT_FALSE(folder.empty()) << failure;
  EXPECT_EQ(folder, tamsel::setup::DefaultClippingsFolder());
  EXPECT_EQ(folder.rfind(home(), 0), 0u) << folder;
  EXPECT_TRUE(PathFileExists(folder.c_str()));
  const char* path = "HKEY_CURRENT_USER:Software\\Orvale\\Curator\\ObjectStores\\Web clippings";
  RegistryKey key;
  key.OpenPath(path, KEY_ALL_ACCESS);
  EXPECT_EQ(key.GetString("Path"), folder);
  // A folder the user chose stays.
  const std::string chosen = home() + "/My Clips";
  key.SetString("Path", chosen);
  EXPECT_EQ(tamsel::setup::EnsureClippingsFolder(&failure), chosen);
  EXPECT_EQ(key.GetString("Path"), chosen);
}

TEST_F(SetupForTheBrowser, TheDesktopEntryAndTheTamselLinkHandlerStayInsideTheHome) {
  const std::string program = home() + "/bin dir/Tam$el 100%";
  std::string failure;
  ASSERT_TRUE(tamsel::setup::RegisterBrowserDesktopEntry(program, &failure)) << failure;
  EXPECT_EQ(tamsel::setup::DesktopDataHome(), home() + "/share");
  const std::string entry =
      ReadWholeFile(home() + "/share/applications/tamsel.desktop").value_or("");
  // Quoted for the Exec line, then escaped as every string value of the file is.
  EXPECT_NE(entry.find("Exec=\"" + home() + "/bin dir/Tam\\\\$el 100%%\" %u\n"), std::string::npos)
      << entry;
  EXPECT_NE(entry.find("MimeType=x-scheme-handler/tamsel;\n"), std::string::npos);
  const std::string list = ReadWholeFile(home() + "/share/applications/mimeapps.list").value_or("");
  EXPECT_EQ(list, "[Default Applications]\nx-scheme-handler/tamsel=tamsel.desktop\n");
}

TEST(SetupForTheBrowserText, TheAssociationReplacesAnOldOneAndKeepsTheRest) {
  using tamsel::setup::WithTamselSchemeHandler;
  EXPECT_EQ(WithTamselSchemeHandler("[Added Associations]\ntext/html=a.desktop\n"
                                    "[Default Applications]\nx-scheme-handler/tamsel=old.desktop\n"
                                    "text/plain=b.desktop\n"),
            "[Added Associations]\ntext/html=a.desktop\n[Default Applications]\n"
            "x-scheme-handler/tamsel=tamsel.desktop\ntext/plain=b.desktop\n");
  EXPECT_EQ(WithTamselSchemeHandler("[Default Applications]\ntext/plain=b.desktop\n[Other]\nx=y\n"),
            "[Default Applications]\ntext/plain=b.desktop\n"
            "x-scheme-handler/tamsel=tamsel.desktop\n[Other]\nx=y\n");
}

}  // namespace
}  // namespace browsertest
