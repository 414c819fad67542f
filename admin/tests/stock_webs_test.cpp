// Population with the build's installed components and a documents folder with its
// StockWebProps.xml: every mapping's anchor in "URIs" points at the web object of its document;
// a mapping given twice leaves one anchor naming the second web; documents outside the folder and
// folders without a props file are passed over.
#include "Common/COM/guid.h"
#include "admin/shared/StockWebInstall.h"
#include "admin/tests/population_fixture.h"
#include "client/MappedWebs.h"
#include "client/PelItemFace.h"
#include "platform/base/files.h"
#include "store/interfaces/CoreKinds.h"
#include "store/interfaces/GuidCollections.h"
#include "store/interfaces/TypedHandlers.h"

namespace admintest {
namespace {

using ::testing::HasSubstr;

const GUID kIntro = MakeGuid("{5A6B7C8D-1111-2222-3333-444455556666}");
const GUID kOutside = MakeGuid("{5A6B7C8D-1111-2222-3333-444455556667}");
const GUID kRemote = MakeGuid("{5A6B7C8D-1111-2222-3333-444455556668}");

class StockWebsTest : public PopulationTest {
 protected:
  void SetUp() override {
    PopulationTest::SetUp();
    SetInstallValue("Tamsel programs", tamsel::testing::BuildDir() + "/lib");
    // Listed first: a documents folder without a props file does not stop the others.
    SetInstallValue("A docs", home() + "/empty docs");
    ASSERT_TRUE(CreateDirectories(home() + "/empty docs"));
    SetInstallValue("Stock docs", Docs());
    ASSERT_TRUE(CreateDirectories(Docs() + "/intro"));
    ASSERT_TRUE(WriteFileAtomically(Docs() + "/intro/page1.htm", "<p>one</p>"));
    ASSERT_TRUE(WriteFileAtomically(Docs() + "/intro/page2.htm", "<p>two</p>"));
    ASSERT_TRUE(WriteFileAtomically(home() + "/outside.htm", "<p>outside</p>"));
    const std::string intro = guid(kIntro).AsString();
    ASSERT_TRUE(WriteFileAtomically(
        Docs() + "/StockWebProps.xml",
        "<?xml version=\"1.0\"?>\n<docs-properties>\n"
        "\t<docs-root id=\"Docs\">file:///elsewhere/</docs-root>\n"
        "\t<docs-root id=\"docs\">internal:STOCKDOCS_ROOT</docs-root>\n"
        "\t<webbed-object><object-id>" +
            intro +
            "</object-id>"
            "<web-uri relative-to=\"docs\">intro/page1.htm</web-uri></webbed-object>\n"
            "\t<webbed-object><object-id>" +
            guid(kOutside).AsString() +
            "</object-id>"
            "<web-uri>../outside.htm</web-uri></webbed-object>\n"
            "\t<webbed-object><object-id>" +
            guid(kRemote).AsString() +
            "</object-id>"
            "<web-uri>http://example.com/</web-uri></webbed-object>\n"
            "\t<webbed-object><object-id>" +
            intro +
            "</object-id>"
            "<web-uri relative-to=\"nowhere\">intro/page2.htm</web-uri></webbed-object>\n"
            "</docs-properties>\n"));
  }
  std::string Docs() const { return home() + "/docs"; }

  // The web object the anchor names; GUID_NULL when it names none.
  static GUID AnchoredWeb(const GUID& anchor) {
    PelItemFace item{guid(anchor)};
    FaceQI<IGuidHandler> guids;
    GUID web = GUID_NULL;
    if (!item.IsEmpty() && item.AggregateHandler(guid(ArkID_Guid), -1, guids))
      guids->GuidFromProp(PropID_StockWebEntry, &web);
    return web;
  }
  // How often the category lists the object.
  static int Listed(const GUID& category, const GUID& object) {
    Face<ICurator> server = Server();
    Face<ICategory> found;
    if (server.IsEmpty() || FAILED(server->GetCategoryIDed(category, &found.p))) return -1;
    Face<IObjectEnum> objects;
    if (FAILED(found->ListDecreed(&objects.p)) || objects.IsEmpty()) return -1;
    int count = 0;
    GUID next;
    while (objects->GetNext(&next) == S_OK)
      if (next == object) ++count;
    return count;
  }
};

TEST_F(StockWebsTest, AnchorsPointAtTheWebOfTheirDocumentAndTheLastMappingWins) {
  tamsel::testing::RecordingPopulationWindow window;
  Populate(window);
  EXPECT_FALSE(IsCreateIncomplete(Database()));
  EXPECT_TRUE(window.retryLists.empty()) << ::testing::PrintToString(window.retryLists);

  MappedWebs webs;
  const GUID first = webs.Find(Docs() + "/intro/page1.htm");
  const GUID second = webs.Find(Docs() + "/intro/page2.htm");
  EXPECT_NE(first, GUID_NULL);
  EXPECT_NE(second, GUID_NULL);
  EXPECT_NE(first, second);
  EXPECT_EQ(AnchoredWeb(kIntro), second);
  EXPECT_EQ(Listed(ArkID_URIs, kIntro), 1);
  // Documents outside the folder, or not files at all, are never installed.
  EXPECT_TRUE(PelItemFace(guid(kOutside)).IsEmpty());
  EXPECT_TRUE(PelItemFace(guid(kRemote)).IsEmpty());
  EXPECT_EQ(webs.Find(home() + "/outside.htm"), GUID_NULL);
  EXPECT_THAT(LogText(),
              HasSubstr("cannot read the props file " + home() + "/empty docs/StockWebProps.xml"));
  EXPECT_THAT(LogText(), HasSubstr("../outside.htm"));

  // Installed again, the anchor stays one and names the same web.
  Populate(window);
  EXPECT_EQ(AnchoredWeb(kIntro), second);
  EXPECT_EQ(Listed(ArkID_URIs, kIntro), 1);
}

// A database made before a documents folder was installed (a manual added by a later release)
// lacks its anchors; they are found missing without a server, and only they are installed.
TEST_F(StockWebsTest, AnchorsADatabaseLacksAreFoundByTheirFilesAndOnlyTheyAreInstalled) {
  tamsel::testing::RecordingPopulationWindow window;
  Populate(window);
  const GUID intro = AnchoredWeb(kIntro);
  ASSERT_NE(intro, GUID_NULL);
  StopServer();  // the store's files as a commit point left them
  EXPECT_FALSE(StockWebAnchorMissing(Database()));

  const GUID kManual = MakeGuid("{5A6B7C8D-1111-2222-3333-444455556669}");
  const std::string manual = home() + "/manual";
  ASSERT_TRUE(CreateDirectories(manual));
  ASSERT_TRUE(WriteFileAtomically(manual + "/index.htm", "<p>manual</p>"));
  ASSERT_TRUE(WriteFileAtomically(manual + "/StockWebProps.xml",
                                  "<?xml version=\"1.0\"?>\n<docs-properties><webbed-object>"
                                  "<object-id>" +
                                      guid(kManual).AsString() +
                                      "</object-id><web-uri>index.htm</web-uri></webbed-object>"
                                      "</docs-properties>\n"));
  SetInstallValue("Manual docs", manual);
  EXPECT_TRUE(StockWebAnchorMissing(Database()));

  EXPECT_EQ(InstallMissingStockWebs(), 1);
  EXPECT_NE(AnchoredWeb(kManual), GUID_NULL);
  EXPECT_EQ(AnchoredWeb(kIntro), intro);
  EXPECT_EQ(InstallMissingStockWebs(), 0);
  StopServer();
  EXPECT_FALSE(StockWebAnchorMissing(Database()));
}

}  // namespace
}  // namespace admintest
