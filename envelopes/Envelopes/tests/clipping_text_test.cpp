// The text rules of clipping folders without a server: names from titles and source addresses,
// address combination, root lookup URIs, and the capture budget.
#include <gtest/gtest.h>

#include <string>

#include "Common/RegistryKey.h"
#include "envelopes/Envelopes/CaptureSession.h"
#include "envelopes/Envelopes/ClippingNames.h"
#include "envelopes/Envelopes/RootLookup.h"
#include "envelopes/Envelopes/UrlCombine.h"
#include "testsupport/tamsel_home.h"

namespace {

using namespace ClippingNames;

// Each unsuitable character becomes one underscore, dots included, so ".." turns into "__". Blanks
// at the ends are cut, and a title of blanks alone gives the empty name, for which a caller needs
// another one.
TEST(ClippingNamesTest, FolderNamesFromTitles) {
  struct Case {
    const char* title;
    const char* name;
  } cases[] = {
      {"  News of the day \n", "News of the day"},
      {"a/b\\c:d!e?f*g\"h<i>j|k.l", "a_b_c_d_e_f_g_h_i_j_k_l"},
      {"..", "__"},
      {"tab\tin\x01side", "tab_in_side"},
      {"   ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ValidFolderName(c.title), c.name) << c.title;
  // Cut to 200 bytes on a character boundary: 67 three-byte characters, not 66 and a part.
  std::string long_;
  for (int i = 0; i < 100; ++i) long_ += "\xE2\x82\xAC";  // the euro sign
  // The text has 300 bytes. 66 whole characters take 198, and one more would need 201, past the
  // limit of 200.
  EXPECT_EQ(FitFolderName(long_).size(), 198u);
}

// The count is in characters, not bytes: 50 characters of two bytes each make 100 bytes.
TEST(ClippingNamesTest, TitlesAreCutOnACharacterBoundary) {
  std::string title;
  for (int i = 0; i < 80; ++i) title += "\xC3\xA9";  // e acute, two bytes
  const std::string cut = FirstCharacters(title, 50);
  EXPECT_EQ(cut.size(), 100u);
  EXPECT_EQ(FirstCharacters("short", 50), "short");
  // A broken sequence counts one byte per character and is never split further.
  EXPECT_EQ(FirstCharacters("ab\xC3", 3), "ab\xC3");
}

TEST(ClippingNamesTest, PlainNamesOnly) {
  // "%2e%2e" passes because IsPlainName looks at the text as it stands and decodes nothing.
  for (const char* good : {"index.htm", "a b.gif", "..x", "x..", "%2e%2e"})
    EXPECT_TRUE(IsPlainName(good)) << good;
  for (const char* bad : {"", ".", "..", "a/b", "/x", "a\nb", "\x7F"})
    EXPECT_FALSE(IsPlainName(bad)) << bad;
  // The length is given because a plain literal would end at the zero byte and test only "a".
  EXPECT_FALSE(IsPlainName(std::string("a\0b", 3)));
}

// Names taken from web content stay one plain entry of the folder, whatever they decode to.
TEST(ClippingNamesTest, HostileSourceNamesStayInside) {
  // The last segment is taken first, then decoded, then cleaned: "%2e%2e%2fx.js" becomes "../x.js"
  // and then ".._x.js". A query, a fragment or an "&" ends the name. A result of ".." gives no
  // name, and "%00" stays undecoded.
  struct Case {
    const char* url;
    const char* name;
  } cases[] = {
      {"http://h/img/logo.gif", "logo.gif"},
      {"http://h/pic?id=3", "pic"},
      {"http://h/a&b=1", "a"},
      {"http://h/a%20b.gif", "a b.gif"},
      {"http://h/x.png#part", "x.png"},
      {"http://h/", ""},
      {"http://h/s/%2e%2e%2fx.js", ".._x.js"},
      {"http://h/..%5C..%5Cx", ".._.._x"},
      {"http://h/%2Fetc%2Fpasswd", "_etc_passwd"},
      {"http://h/%2e%2e", ""},
      {"http://h/x%00.js", "x%00.js"},
      {"http://h/a%0Ab", "a_b"},
  };
  for (const Case& c : cases) {
    const std::string name = SourceFileName(c.url);
    EXPECT_EQ(name, c.name) << c.url;
    // The empty name is a valid answer, meaning that the address offers none; every other one must
    // also pass IsPlainName.
    if (!name.empty()) {
      EXPECT_TRUE(IsPlainName(name)) << c.url;
    }
  }
}

// The number goes before the extension, or to the end where there is none; the leading dot of
// ".hidden" does not start an extension.
TEST(ClippingNamesTest, AlternativesAndReferences) {
  EXPECT_EQ(NumberedFolderName("News", 2), "News-2");
  EXPECT_EQ(NumberedFileName("logo.gif", 1), "logo-1.gif");
  EXPECT_EQ(NumberedFileName("Image", 2), "Image-2");
  EXPECT_EQ(NumberedFileName(".hidden", 1), ".hidden-1");
  // A reference never reads as a scheme, a query, a fragment or a parent.
  EXPECT_EQ(ReferenceTo("a b.gif"), "a%20b.gif");
  // The percent sign must be escaped too, or a name that contains one would decode to a different
  // file.
  EXPECT_EQ(ReferenceTo("c:x?#%.gif"), "c%3Ax%3F%23%25.gif");
  EXPECT_EQ(ReferenceTo("..__..__x"), "..__..__x");
}

TEST(UrlCombineTest, ReferencesResolveAgainstTheirPage) {
  // A relative path replaces the last segment and drops the query of the base, while a lone
  // fragment keeps both. Surplus ".." steps stop at the root of the host, a reference with its own
  // scheme ignores the base, and an empty base leaves the reference as it is.
  struct Case {
    const char* base;
    const char* relative;
    const char* combined;
  } cases[] = {
      {"http://h/a/b/page.html", "img/x.gif", "http://h/a/b/img/x.gif"},
      {"http://h/a/b/page.html", "../x.gif", "http://h/a/x.gif"},
      {"http://h/a/b/page.html", "/x.gif", "http://h/x.gif"},
      {"http://h/a/b/page.html", "//other/x.gif", "http://other/x.gif"},
      {"http://h/a/b/page.html?q=1", "#top", "http://h/a/b/page.html?q=1#top"},
      {"http://h/a/b/page.html", "?q=2", "http://h/a/b/page.html?q=2"},
      {"http://h", "x.gif", "http://h/x.gif"},
      {"http://h/a/", "../../../x", "http://h/x"},
      {"http://h/a/", "a b.gif", "http://h/a/a%20b.gif"},
      {"http://h/a/", "mailto:me@h", "mailto:me@h"},
      {"file:///home/u/page.html", "pic.png", "file:///home/u/pic.png"},
      {"", "pic.png", "pic.png"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CombineUrl(c.base, c.relative), c.combined) << c.base << " + " << c.relative;
}

TEST(RootLookupTest, OldRootsAreUpgraded) {
  // All up to and including the AppInstall key gives way to the internal prefix; the rest of the
  // path, Docs/Help, is kept.
  EXPECT_EQ(
      RootLookup::Upgraded("registry://HKEY_LOCAL_MACHINE/Software/Orvale/AppInstall/Docs/Help")
          .value_or("none"),
      "internal:APPINSTALL/Docs/Help");
  EXPECT_EQ(
      RootLookup::Upgraded(
          "registry://HKEY_CURRENT_USER/Software/Orvale/Curator/ObjectStores/Web clippings/Path")
          .value_or("none"),
      RootLookup::kClippingsRoot);
  // "ObjectStores" after "AppInstall" wins; before it, it was cut away.
  EXPECT_EQ(RootLookup::Upgraded("registry://X/appinstall/objectstores/p").value_or("none"),
            RootLookup::kClippingsRoot);
  // The part up to ObjectStores is cut first, then AppInstall is found in what remains, leaving
  // only p. Together with the case above this fixes the order of the two steps.
  EXPECT_EQ(RootLookup::Upgraded("registry://X/ObjectStores/AppInstall/p").value_or("none"),
            "internal:APPINSTALL/p");
  // No value means nothing to upgrade: the root is in the new form already, or is a registry path
  // with neither key.
  EXPECT_FALSE(RootLookup::Upgraded("internal:WEBCLIP_ROOTURI"));
  EXPECT_FALSE(RootLookup::Upgraded("registry://HKEY_CURRENT_USER/Software/Mine/Path"));
}

TEST(RootLookupTest, CombinationAndRegistryForms) {
  // The scheme is dropped and the host becomes the first folder; the doubled slash and the one at
  // the end disappear.
  EXPECT_EQ(RootLookup::Combine("file:///clips", "http://host//a/b/"), "file:///clips/host/a/b");
  EXPECT_EQ(RootLookup::Combine("registry://R/K/", "Docs/Help"), "registry://R/K/Docs/Help");
  // The colon after the hive and all backslashes become slashes, and the one at the end is kept;
  // the function below goes the opposite way.
  EXPECT_EQ(RootLookup::RegistryUriFromPath("HKEY_LOCAL_MACHINE:Software\\Orvale\\AppInstall\\"),
            "registry://HKEY_LOCAL_MACHINE/Software/Orvale/AppInstall/");
  EXPECT_EQ(RootLookup::RegistryPathFromUri("registry://HKEY_LOCAL_MACHINE/Software/A/B/Help"),
            "HKEY_LOCAL_MACHINE:Software\\A\\B\\Help");
}

class RootResolutionTest : public tamsel::testing::TamselTest {
 protected:
  // Creates the key where needed, so a test can set a value without preparing its path.
  static void SetValue(const char* path, const char* name, const std::string& value) {
    RegistryKey key;
    key.CreatePath(path, KEY_ALL_ACCESS);
    key.SetString(name, value);
  }
};

TEST_F(RootResolutionTest, RootsResolveThroughTheRegistry) {
  SetValue("HKEY_CURRENT_USER:Software\\Orvale\\Curator\\ObjectStores\\Web clippings", "Path",
           "/home/u/My Clips");
  // A plain path in the registry comes back as a file URL with its blank escaped; the next case
  // shows that a value which is already a URL is returned unchanged.
  EXPECT_EQ(RootLookup::Resolve(RootLookup::kClippingsRoot), "file:///home/u/My%20Clips");
  SetValue("HKEY_LOCAL_MACHINE:Software\\Orvale\\AppInstall\\Docs", "Help", "file:///opt/help");
  EXPECT_EQ(RootLookup::Resolve("internal:APPINSTALL/Docs/Help"), "file:///opt/help");
  // A value that is no absolute path is no folder of this system.
  SetValue("HKEY_CURRENT_USER:Software\\Test", "Share", "\\\\server\\share");
  EXPECT_EQ(RootLookup::Resolve("registry://HKEY_CURRENT_USER/Software/Test/Share"),
            "\\\\server\\share");
  // A missing value is the registry's error.
  EXPECT_THROW(RootLookup::Resolve("registry://HKEY_CURRENT_USER/Software/Test/Missing"),
               RegKeyError);
  // Unknown forms are used as they are.
  EXPECT_EQ(RootLookup::Resolve("internal:ELSEWHERE/x"), "internal:ELSEWHERE/x");
  EXPECT_EQ(RootLookup::Resolve("http://h/x"), "http://h/x");
}

// StartFetch counts the fetch and says whether it may begin; Fetched then takes the bytes received
// off the budget.
TEST(CaptureSessionTest, TheBudgetEndsFetching) {
  CaptureSession::Budget budget;
  budget.maxSources = 2;
  budget.maxBytes = 1000;
  CaptureSession session("/f", false, budget);
  EXPECT_TRUE(session.StartFetch());
  session.Fetched(400);
  // 1000 bytes less the 400 received, so the next download can never exceed what is left in all.
  EXPECT_EQ(session.DownloadLimits().maxBytes, 600u);
  EXPECT_TRUE(session.StartFetch());
  // Refused by the count: two sources are allowed and both have been started, although 600 bytes
  // remain.
  EXPECT_FALSE(session.StartFetch());

  // Here the bytes run out first: one fetch uses all 1000, and the second is refused although the
  // count would allow it.
  CaptureSession bytes("/f", false, budget);
  EXPECT_TRUE(bytes.StartFetch());
  bytes.Fetched(1000);
  EXPECT_EQ(bytes.BytesLeft(), 0u);
  EXPECT_FALSE(bytes.StartFetch());

  // With no time at all, even the first fetch is refused.
  budget.maxTime = std::chrono::seconds(0);
  EXPECT_FALSE(CaptureSession("/f", false, budget).StartFetch());
}

// Names are kept by full address, so the same file name on another host is unknown to NameOf,
// while IsNameTaken goes by the name alone.
TEST(CaptureSessionTest, OneNamePerAddress) {
  CaptureSession session("/f", false);
  session.Keep("http://a/logo.gif", "logo.gif");
  // Must be an ASSERT, since the next line dereferences the pointer.
  ASSERT_NE(session.NameOf("http://a/logo.gif"), nullptr);
  EXPECT_EQ(*session.NameOf("http://a/logo.gif"), "logo.gif");
  EXPECT_EQ(session.NameOf("http://b/logo.gif"), nullptr);
  EXPECT_TRUE(session.IsNameTaken("logo.gif"));
  EXPECT_FALSE(session.IsNameTaken("logo-1.gif"));
}

}  // namespace
