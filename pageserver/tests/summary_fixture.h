// The fixture database of the summary pages' tests: a category "Research" with three
// subcategories, web clippings (captured, and link-only to a page, an XSLT file and a PDF file),
// files of several kinds (a text file, a program, an image), an object without an envelope, a
// second category "Archive" and favorites (two categories and two objects). Every id is fixed and
// every time is fixed (the local time is UTC), so that the pages come out the same in every run
// but for the test's own folders, which Normalised replaces.
#pragma once

#include <sys/stat.h>

#include <array>
#include <string>
#include <vector>

#include "Common/COM/guid.h"
#include "Common/PathText.h"
#include "Common/RegistryKey.h"
#include "client/Stringer.h"
#include "envelopes/interfaces/Envelopes.h"
#include "pageserver/SchemePages/CategoryLookup.h"
#include "pageserver/tests/server_fixture.h"
#include "pageserver/tests/utc_zone.h"
#include "platform/base/files.h"
#include "store/interfaces/NamingHandlers.h"
#include "testsupport/ui_test.h"

namespace pageservertest {

inline constexpr GUID kResearch = MakeGuid("{A0000001-0000-4000-8000-000000000001}");
inline constexpr GUID kArchive = MakeGuid("{A0000002-0000-4000-8000-000000000002}");
// Enumerated in this order (the cache's GUID order): Alpha, alpha, beta.
inline constexpr GUID kAlphaUpper = MakeGuid("{A0000011-0000-4000-8000-000000000011}");
inline constexpr GUID kAlphaLower = MakeGuid("{A0000012-0000-4000-8000-000000000012}");
inline constexpr GUID kBeta = MakeGuid("{A0000013-0000-4000-8000-000000000013}");
// Favorite categories, enumerated b, A.
inline constexpr GUID kFavoriteB = MakeGuid("{A0000021-0000-4000-8000-000000000021}");
inline constexpr GUID kFavoriteA = MakeGuid("{A0000022-0000-4000-8000-000000000022}");

inline constexpr GUID kNewsClip = MakeGuid("{B0000001-0000-4000-8000-000000000001}");
inline constexpr GUID kWebLink = MakeGuid("{B0000002-0000-4000-8000-000000000002}");
inline constexpr GUID kXsltLink = MakeGuid("{B0000003-0000-4000-8000-000000000003}");
inline constexpr GUID kPdfLink = MakeGuid("{B0000004-0000-4000-8000-000000000004}");
inline constexpr GUID kSourcelessClip = MakeGuid("{B0000005-0000-4000-8000-000000000005}");
inline constexpr GUID kReport = MakeGuid("{B0000006-0000-4000-8000-000000000006}");
inline constexpr GUID kTool = MakeGuid("{B0000007-0000-4000-8000-000000000007}");
inline constexpr GUID kPicture = MakeGuid("{B0000008-0000-4000-8000-000000000008}");
inline constexpr GUID kPlain = MakeGuid("{B0000009-0000-4000-8000-000000000009}");

// The web envelope's time stamp property.
inline constexpr GUID kWebTimeProperty = MakeGuid("{86E28063-C4F0-4DB6-AE5A-6D48C071602F}");

// A PNG image of one colour, its pixel data stored uncompressed.
inline std::string SolidPng(int width, int height, unsigned char r, unsigned char g,
                            unsigned char b) {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  auto crc = [&](const std::string& bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) c = table[(c ^ byte) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
  };
  auto be32 = [](uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 8), static_cast<char>(v)};
  };
  auto chunk = [&](const char* type, const std::string& data) {
    const std::string body = type + data;
    return be32(static_cast<uint32_t>(data.size())) + body + be32(crc(body));
  };
  std::string raw;
  for (int y = 0; y < height; ++y) {
    raw += '\0';
    for (int x = 0; x < width; ++x)
      raw += {static_cast<char>(r), static_cast<char>(g), static_cast<char>(b)};
  }
  // A zlib stream of stored blocks (at most 65535 bytes each) and its Adler-32.
  std::string zlib = "\x78\x01";
  for (size_t at = 0; at < raw.size() || at == 0;) {
    const size_t n = std::min<size_t>(65535, raw.size() - at);
    const bool last = at + n >= raw.size();
    zlib += static_cast<char>(last ? 1 : 0);
    zlib += {static_cast<char>(n & 0xFF), static_cast<char>(n >> 8), static_cast<char>(~n & 0xFF),
             static_cast<char>((~n >> 8) & 0xFF)};
    zlib += raw.substr(at, n);
    at += n;
    if (last) break;
  }
  uint32_t a = 1, s = 0;
  for (unsigned char byte : raw) {
    a = (a + byte) % 65521;
    s = (s + a) % 65521;
  }
  zlib += be32((s << 16) | a);
  const std::string header = be32(static_cast<uint32_t>(width)) +
                             be32(static_cast<uint32_t>(height)) + std::string("\x08\x02\0\0\0", 5);
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", zlib) +
         chunk("IEND", "");
}

class SummaryPagesTest : public PageServerTest {
 protected:
  std::string Files() const { return home() + "/files"; }
  std::string Docs() const { return home() + "/docs"; }

  // A file with the content and the modification time.
  std::string NewFile(const std::string& path, const std::string& content, time_t modified) {
    EXPECT_TRUE(CreateDirectories(path.substr(0, path.rfind('/'))));
    EXPECT_TRUE(WriteFileAtomically(path, content));
    const struct timespec times[2] = {{modified, 0}, {modified, 0}};
    EXPECT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    return path;
  }

  // The stored object with the id, made in its home category (which gives it its envelope),
  // named, and filed in the further categories.
  PelItemFace NewObject(const GUID& id, const GUID& home, const char* name,
                        const std::vector<GUID>& categories) {
    Interface<ICategory> homeCategory = services_->GetCategory(home);
    EXPECT_FALSE(homeCategory.IsEmpty());
    PelItemFace item(guid(id), homeCategory.p);
    EXPECT_FALSE(item.IsEmpty());
    FaceQI<IName> names;
    EXPECT_TRUE(item.AggregateHandler(guid(ArkID_Name), -1, names));
    if (!names.IsEmpty()) {
      std::string text = name;
      EXPECT_EQ(names->WriteName(text.data()), S_OK);
    }
    for (const GUID& category : categories) {
      Interface<ICategory> other = services_->GetCategory(category);
      EXPECT_FALSE(other.IsEmpty());
      if (!other.IsEmpty()) {
        EXPECT_TRUE(SUCCEEDED(other.p->AddObject(id)));
      }
    }
    EXPECT_EQ(item->Commit(), S_OK);
    return item;
  }

  void Describe(const GUID& id, const char* text) {
    Stringer stringer(id);
    ASSERT_TRUE(stringer.Write(PropID_Description, text));
    ASSERT_EQ(stringer.object.p->Commit(), S_OK);
  }

  void NewFileObject(const GUID& id, const char* name, const std::string& path,
                     const std::vector<GUID>& categories) {
    PelItemFace item = NewObject(id, ArkID_FileEnvelope, name, categories);
    FaceQI<IFileEnvelope> file(item.p);
    ASSERT_FALSE(file.IsEmpty());
    ASSERT_EQ(file->SetPath(path.c_str()), S_OK);
    ASSERT_EQ(item->Commit(), S_OK);
  }

  // A web object: link-only to the source, or a captured page (the HTML) clipped at `time`.
  void NewWebObject(const GUID& id, const char* name, const std::string& source, const char* html,
                    LONG time, const std::vector<GUID>& categories) {
    PelItemFace item = NewObject(id, ArkID_WebEnvelope, name, categories);
    FaceQI<IWebEnvelope> web(item.p);
    ASSERT_FALSE(web.IsEmpty());
    ASSERT_EQ(web->SetSourceUrl(source.c_str()), S_OK);
    ASSERT_EQ(web->SetOverwriteOnSync(FALSE), S_OK);
    ASSERT_EQ(web->SetLinkOnly(html ? FALSE : TRUE), S_OK);
    if (html) {
      ASSERT_EQ(web->SetRootLookupURI("internal:WEBCLIP_ROOTURI"), S_OK);
      ASSERT_EQ(web->CreatePageFile(html, "index.htm", TRUE), S_OK);
    }
    ASSERT_EQ(item->Commit(), S_OK);
    FaceQI<INumericHandler> numbers;
    ASSERT_TRUE(item.AggregateHandler(guid(ArkID_NumericHandler), -1, numbers));
    ASSERT_EQ(numbers->SetPropLong(kWebTimeProperty, time), S_OK);
    ASSERT_EQ(item->Commit(), S_OK);
  }

  GUID NewCategoryWithId(const GUID& id, const GUID& parent, const char* name) {
    Interface<ICategory> category = services_->CreateCategory(id, parent, name);
    EXPECT_FALSE(category.IsEmpty()) << name;
    return id;
  }

  // A file of the installed stock descriptions (their folder moved under the test's home).
  std::string InstalledHelpFile(const std::string& name, const std::string& content) {
    const std::string folder = home() + "/installed/StockDescription";
    RegistryKey install;
    install.Create(HKEY_LOCAL_MACHINE, "Software\\Orvale\\AppInstall", KEY_ALL_ACCESS);
    install.SetString("StockDescription docs", folder);
    return NewFile(folder + "/" + name, content, 0);
  }

  // Makes the file the category's quick help: a link-only web of it becomes the category's
  // description web.
  void GiveQuickHelp(const GUID& category, const std::string& file) {
    FacePtr<StockWeb> web = MakeStockWeb(PathText::ToUrl(file), 1, 0);
    PelItemFace owner{guid(category)};
    FaceQI<IGuidHandler> guids;
    ASSERT_TRUE(owner.AggregateHandler(guid(ArkID_Guid), -1, guids));
    ASSERT_EQ(guids->GuidToProp(PropID_DescriptionWeb, web->id), S_OK);
    ASSERT_EQ(owner->Commit(), S_OK);
  }

  // The picture of the image object.
  static std::string PictureBytes() { return SolidPng(64, 48, 200, 60, 50); }

  // The database with the user's clipping folder under the test's home.
  void MakeDatabaseWithClippings() {
    MakePopulatedDatabase();
    RegistryKey clippings;
    clippings.CreatePath("HKEY_CURRENT_USER:Software\\Orvale\\Curator\\ObjectStores\\Web clippings",
                         KEY_ALL_ACCESS);
    clippings.SetString("Path", home() + "/clippings");
  }

  void MakeFixtureDatabase() {
    MakeDatabaseWithClippings();

    NewCategoryWithId(kResearch, ArkID_CategoryTree, "Research");
    Describe(kResearch, "Work in progress: <links> & notes");
    NewCategoryWithId(kArchive, ArkID_CategoryTree, "Archive");
    NewCategoryWithId(kAlphaUpper, kResearch, "Alpha");
    NewCategoryWithId(kAlphaLower, kResearch, "alpha");
    NewCategoryWithId(kBeta, kResearch, "beta");
    Describe(kBeta, "The second letter");
    NewCategoryWithId(kFavoriteB, ArkID_Favorites, "b");
    NewCategoryWithId(kFavoriteA, ArkID_Favorites, "A");

    const time_t march2021 = 1614859200;  // Thursday, Mar 04, 2021 12:00 UTC
    NewWebObject(kNewsClip, "Today's news & views",
                 "http://www.example.test/news/today.html?a=1&b=2",
                 "<html><head><title>Today's news</title></head><body><p>News of the day.</p>"
                 "</body></html>",
                 1700000000, {kResearch, kArchive, ArkID_Favorites});
    Describe(kNewsClip, "What happened <today>");
    NewWebObject(kWebLink, "Example link", "https://example.test/a%20b/page.html?q=1&r=2", nullptr,
                 0, {kResearch});
    NewFile(Docs() + "/TRANSFORM.XSLT", "<xsl:stylesheet/>", march2021);
    NewWebObject(kXsltLink, "Transform", PathText::ToUrl(Docs() + "/TRANSFORM.XSLT"), nullptr, 0,
                 {kResearch});
    NewFile(Docs() + "/manual one.pdf", "%PDF-1.4", march2021);
    NewWebObject(kPdfLink, "Manual", PathText::ToUrl(Docs() + "/manual one.pdf"), nullptr, 0,
                 {kResearch});
    // Clipped after 2038: the stored 32 bits are read as unsigned.
    NewWebObject(kSourcelessClip, "Sourceless clip", "",
                 "<html><head><title>Kept page</title></head><body>kept</body></html>",
                 static_cast<LONG>(static_cast<int64_t>(2200000000) - (int64_t{1} << 32)),
                 {kResearch});

    NewFileObject(kReport, "Report",
                  NewFile(Files() + "/report one.txt", std::string(1536, 'r'), march2021),
                  {kResearch, kArchive, ArkID_Favorites});
    Describe(kReport, "Quarterly <b>numbers</b> & notes");
    NewFileObject(kTool, "Tool", NewFile(Files() + "/TOOL.EXE", std::string(512, 'x'), march2021),
                  {kResearch});
    NewFileObject(kPicture, "Picture", NewFile(Files() + "/picture.png", PictureBytes(), march2021),
                  {kResearch});
    NewObject(kPlain, kResearch, "Plain object", {});
    WaitForTheCache();
  }

  // Until the category cache holds what was made.
  void WaitForTheCache() {
    CategoryLookup lookup;
    auto objectsOf = [&](const GUID& id) {
      Face<ICacheEntry> entry = lookup.GetCategoryById(id);
      Face<IGuidList> list;
      LONG n = 0;
      if (entry.p && SUCCEEDED(entry->ListObjects(&list.p)) && list.p) list->GetLength(&n);
      return n;
    };
    EXPECT_TRUE(tamsel::testing::RunUntil(
        [&] {
          return objectsOf(kResearch) == 9 && objectsOf(kArchive) == 2 &&
                 objectsOf(ArkID_Favorites) == 2 && lookup.GetCategoryById(kFavoriteA).p &&
                 lookup.GetCategoryById(kBeta).p;
        },
        20000));
  }

  // The page with the test's folders replaced: the home folder by "$HOME", the installed style
  // folder by "$SHARE" (each also in its file URL form).
  std::string Normalised(std::string page) const {
    const std::string share = tamsel::testing::BuildDir() + "/share/tamsel";
    for (const auto& [from, to] : {std::pair{PathText::ToUrl(share), std::string("file://$SHARE")},
                                   std::pair{share, std::string("$SHARE")},
                                   std::pair{PathText::ToUrl(home()), std::string("file://$HOME")},
                                   std::pair{home(), std::string("$HOME")}}) {
      for (size_t at = page.find(from); at != std::string::npos;
           at = page.find(from, at + to.size()))
        page.replace(at, from.size(), to);
    }
    return page;
  }

  UtcZone utc_;
};

}  // namespace pageservertest
