// The object faces: opening and creating stored objects, file and web objects found or made by
// path and URL, page capture, the clipping header and opening a web in the browser, over a
// server object in this process and stand-in envelope handlers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "Common/HtmlEscape.h"
#include "Common/PathText.h"
#include "client/FileObjectFace.h"
#include "client/HtmlSummary/ClipHeader.h"
#include "client/LocationFace.h"
#include "client/PelItemFace.h"
#include "client/StockDescriptionWeb.h"
#include "client/StockWeb.h"
#include "client/tests/object_faces_fixture.h"
#include "platform/base/files.h"
#include "platform/com/messages.h"
#include "store/interfaces/TypedHandlers.h"
#include "testsupport/recording_opener.h"

namespace clienttest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A face starts closed, and EnsureOpen answers false both for a face without an id and for an id
// the store lacks. CreateNew is the way to a new object: it fills in the face's id, marks it
// opened and files the object under the given category.
TEST_F(ObjectFacesTest, ObjectFaceOpensCreatesAndNamesObjects) {
  ExpectReport("A COM interface method returned");  // opening an object that is not there
  ObjectFace none;
  EXPECT_FALSE(none.EnsureOpen());
  // This id is well formed but belongs to no stored object, so the failure comes from opening it
  // and not from an empty id.
  ObjectFace missing(MakeGuid("{0BADF00D-0000-4000-8000-000000000001}"));
  EXPECT_FALSE(missing.EnsureOpen());
  EXPECT_TRUE(missing.GetPelItem().IsEmpty());

  Face<ICategory> shelf = NewSubcat(Root(), "Shelf");
  ObjectFace made;
  ASSERT_FALSE(made.CreateNew(IdOf(shelf)).IsEmpty());
  EXPECT_TRUE(made.opened);
  EXPECT_NE(made.id, GUID_NULL);
  EXPECT_THAT(Objects(shelf), ElementsAre(made.id));
  FaceQI<IName> names;
  ASSERT_TRUE(made.GetHandler(ArkID_Name, names));
  // WriteName is given name.data(), which is a writable pointer only because the string is not
  // const. The angle brackets show that GetName returns the name as stored, without escaping.
  std::string name = "Kept <name>";
  ASSERT_EQ(names->WriteName(name.data()), S_OK);
  EXPECT_EQ(made.GetName(), "Kept <name>");
  guid parent;
  ObjectEnumFace parents = made.ListParents();
  ASSERT_TRUE(parents.GetNext(parent));
  EXPECT_EQ(parent, IdOf(shelf));

  // A second face built from the id alone has to fetch the name through the store, so this shows
  // that the name did not stay in the first face.
  ObjectFace reopened(made.id);
  EXPECT_EQ(reopened.GetName(), "Kept <name>");
  // Setting the id a face already has must leave it open. Close, by contrast, clears both the id
  // and the opened flag, so the face no longer refers to the object.
  const GUID id = reopened.id;
  reopened.SetID(id);
  EXPECT_TRUE(reopened.opened);
  reopened.Close();
  EXPECT_EQ(reopened.id, GUID_NULL);
  EXPECT_FALSE(reopened.opened);
}

// Paths are normalised before the lookup, so "/docs//report.txt" and "/docs/report.txt/" both lead
// to the object kept under "/docs/report.txt". Without that, each spelling would make its own
// object and the category would list more than one.
TEST_F(ObjectFacesTest, FileObjectOfAPathIsMadeOnceAndFoundBySpellingsOfThePath) {
  const std::string path = home() + "/docs//report.txt";
  FacePtr<FileObjectFace> first = MakeFileObjectFace(path);
  ASSERT_FALSE(first->envelope.IsEmpty());
  EXPECT_THAT(Objects(Get(ArkID_FileEnvelope)), ElementsAre(first->id));
  EXPECT_EQ(first->GetPath(), home() + "/docs/report.txt");

  FacePtr<FileObjectFace> again = MakeFileObjectFace(home() + "/docs/report.txt/");
  EXPECT_EQ(again->id, first->id);
  EXPECT_THAT(Objects(Get(ArkID_FileEnvelope)), ElementsAre(first->id));
  EXPECT_EQ(LocationFace().FirstLocationOf(first->id), home() + "/docs/report.txt");

  // An empty path still gives a face that can be dereferenced, but its envelope is empty and no
  // object is made.
  FacePtr<FileObjectFace> nothing = MakeFileObjectFace("");
  EXPECT_TRUE(nothing->envelope.IsEmpty());
  // Constructing the face directly only looks the path up: an unknown path leaves the id at
  // GUID_NULL. Creation belongs to MakeFileObjectFace, and the category below still lists the one
  // object.
  EXPECT_EQ(FileObjectFace(home() + "/other.txt").id, GUID_NULL);
  EXPECT_THAT(Objects(Get(ArkID_FileEnvelope)), ElementsAre(first->id));
}

TEST_F(ObjectFacesTest, WebOfAUrlIsMadeOnceBoundAndSynchronised) {
  const std::string url = "http://example.org/page.html";
  FacePtr<StockWeb> web = MakeStockWeb(url, 1, 1);
  ASSERT_FALSE(web->envelope.IsEmpty());
  EXPECT_THAT(Objects(Get(ArkID_WebEnvelope)), ElementsAre(web->id));
  // The envelope answers yes with S_OK and no with S_FALSE. Both are success codes, so the tests
  // compare the exact value; SUCCEEDED would accept either answer.
  EXPECT_EQ(web->envelope.p->IsLinkOnly(), S_OK);
  EXPECT_EQ(web->envelope.p->IsOverwriteOnSync(), S_OK);
  EXPECT_EQ(web->GetSourceUrl(), url);
  EXPECT_EQ(web->GetIndexURI(), url);  // link only
  EXPECT_TRUE(web->HasSource(url));
  EXPECT_FALSE(web->HasSource("http://example.org/other"));
  // The URL is also entered in the map of webs, which is what lets the second MakeStockWeb and the
  // plain constructor below arrive at the same id.
  EXPECT_EQ(MappedWebs().GetMappedPath(web->id), url);

  FacePtr<StockWeb> again = MakeStockWeb(url, 1, 1);
  EXPECT_EQ(again->id, web->id);
  EXPECT_EQ(StockWeb(url).id, web->id);
  EXPECT_THAT(Objects(Get(ArkID_WebEnvelope)), ElementsAre(web->id));

  // A folder is found by its URL form.
  FacePtr<StockWeb> folder = MakeStockWeb(home() + "/site folder", 0, 0);
  EXPECT_EQ(MappedWebs().Find(PathText::ToUrl(home() + "/site folder")), folder->id);
  EXPECT_EQ(folder->envelope.p->IsLinkOnly(), S_FALSE);

  // A web with no envelope answers with neutral values, an empty address, time 0 and a failed
  // Revert, so callers can ask without checking the binding first.
  StockWeb unbound;
  EXPECT_EQ(unbound.GetIndexURI(), "");
  EXPECT_EQ(unbound.GetTime(), 0);
  EXPECT_FALSE(unbound.Revert());
  EXPECT_TRUE(web->Revert());
}

// Capturing into an unbound web creates its envelope. The clipboard record's header lines give the
// source URL and are left out of the page, so index.htm holds only the HTML from "<html>" on.
TEST_F(ObjectFacesTest, CapturePageWritesTheIndexPageOfANewClipping) {
  HtmlClipboardText clip;
  clip.html = "Version:0.9\r\nSourceURL:http://example.org/a\r\n<html><body>Clip</body></html>";
  // Parse comes before CapturePage, which takes the record's page and source from the parsed clip.
  clip.Parse();
  StockWeb web;
  ASSERT_TRUE(web.CapturePage(clip));
  ASSERT_FALSE(web.envelope.IsEmpty());
  EXPECT_THAT(Objects(Get(ArkID_WebEnvelope)), ElementsAre(web.id));
  // Each call fills taskMem, and AdoptTaskMem then makes the result available in text, so text
  // must be read after that step.
  CoTaskString folder, lookup;
  ASSERT_EQ(web.envelope.p->GetLocalFolder(&folder.taskMem), S_OK);
  folder.AdoptTaskMem();
  // A missing file reads as an empty string here, so it fails the comparison instead of ending the
  // test.
  EXPECT_EQ(ReadWholeFile(folder.text + "/index.htm").value_or(""),
            "<html><body>Clip</body></html>");
  ASSERT_EQ(web.envelope.p->GetRootLookupURI(&lookup.taskMem), S_OK);
  lookup.AdoptTaskMem();
  EXPECT_EQ(lookup.text, "internal:WEBCLIP_ROOTURI");
  EXPECT_EQ(web.GetSourceUrl(), "http://example.org/a");
  EXPECT_EQ(web.envelope.p->IsLinkOnly(), S_FALSE);
  EXPECT_NE(web.GetTime(), 0);
}

// The record's URL becomes the clipping's new source, except when the page was taken from the
// clipping's own stored copy: then the clipping keeps its source.
TEST_F(ObjectFacesTest, CapturePageKeepsTheRecordsSourceUnlessItIsTheClippingsOwnPage) {
  // The web starts as a link that is overwritten on synchronising. Capturing a page turns both
  // settings off, since the clipping now has content of its own.
  FacePtr<StockWeb> web = MakeStockWeb("http://example.org/first", 1, 1);
  ASSERT_FALSE(web->envelope.IsEmpty());
  ASSERT_TRUE(web->CapturePage("<p>second</p>", "", "http://example.org/second"));
  EXPECT_EQ(web->GetSourceUrl(), "http://example.org/second");
  EXPECT_EQ(web->envelope.p->IsLinkOnly(), S_FALSE);
  EXPECT_EQ(web->envelope.p->IsOverwriteOnSync(), S_FALSE);

  // After a capture the index address is that of the stored index.htm and no longer the source
  // URL. Passing it back as the source below imitates cropping the clipping's own page.
  const std::string ownPage = web->GetIndexURI();
  EXPECT_THAT(ownPage, HasSubstr("/index.htm"));
  ASSERT_TRUE(web->CapturePage("<p>cropped</p>", "", ownPage));
  EXPECT_EQ(web->GetSourceUrl(), "http://example.org/second");
  ASSERT_TRUE(web->CapturePage("<p>no source</p>", "", ""));
  EXPECT_EQ(web->GetSourceUrl(), "http://example.org/second");
  // Every capture writes to the same index page, so the file at the earlier address holds the last
  // text. FromUrl turns the address back into a file path for reading.
  EXPECT_EQ(ReadWholeFile(PathText::FromUrl(ownPage)).value_or(""), "<p>no source</p>");
}

TEST_F(ObjectFacesTest, ClipHeaderEscapesWhatItShowsAndLinksOnlyAllowedSources) {
  ExpectReport("retrieving the Summary Registry key");  // no style settings
  // An http source is shown by its host and a file source by its decoded last part, so
  // "My%20Page.html" appears as "My Page.html". The javascript source gets an anchor without href
  // or title and is shown as plain text. In the first case "&" becomes "&amp;" and each quote
  // "&quot;" inside the attributes.
  struct Case {
    std::string source;
    bool linkOnly;
    std::vector<std::string> present, absent;
  } cases[] = {
      {"http://example.org/a?b=1&c=\"2\"",
       false,
       {"<a title= \"http://example.org/a?b=1&amp;c=&quot;2&quot;\"  href= "
        "\"http://example.org/a?b=1&amp;c=&quot;2&quot;\"  style= \"color: #FFFFCC\" "
        ">example.org</a>",
        "Clipping: Tom &amp; &lt;Jerry&gt;", ">Clipped "},
       {}},
      {"javascript:alert(document.cookie)",
       false,
       {"<a style= \"color: #FFFFCC\" >alert(document.cookie)</a>"},
       {"href", "title"}},
      {"file:///home/u/My%20Page.html", false, {">My Page.html</a>"}, {}},
      {"http://example.org/linked", true, {">Refers to this document</a>"}, {"Clipped "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    FacePtr<StockWeb> web(new StockWeb);
    ASSERT_TRUE(web->CapturePage("<p>page</p>", "", c.source));
    // The flag is set after the capture because CapturePage itself clears link-only; set earlier,
    // the "Refers to this document" case would be lost.
    web->envelope.p->SetLinkOnly(c.linkOnly);
    FaceQI<IName> names;
    ASSERT_TRUE(web->GetHandler(ArkID_Name, names));
    std::string name = "Tom & <Jerry>";
    names->WriteName(name.data());
    ClipHeader header(web);
    ASSERT_TRUE(header.Write(true));
    // Searching backwards from position 0 can only match at the start, so a result of 0 means the
    // header begins with this text.
    EXPECT_EQ(header.text.rfind("<div class= \"clipObjectHeader\"  style= \"margin: 0 0 1em 0;", 0),
              0u);
    for (const std::string& part : c.present) EXPECT_THAT(header.text, HasSubstr(part));
    for (const std::string& part : c.absent)
      EXPECT_THAT(header.text, ::testing::Not(HasSubstr(part)));
    EXPECT_THAT(header.text, ::testing::Not(HasSubstr("<Jerry>")));
  }
  // A null web gives just the styled, empty div, and Write still succeeds. The braces matter: with
  // parentheses this line would declare a function.
  ClipHeader empty{FacePtr<StockWeb>()};
  EXPECT_TRUE(empty.Write(false));
  EXPECT_EQ(empty.text,
            "<div class= \"clipObjectHeader\"  style= \"margin: 0 0 1em 0; border-bottom: solid "
            "thin #888888; background-color: #D6B969; color: #FFFFFF; font-size: 11pt;\" "
            "></div>\n");
}

// xdg-open is a script that writes the URL it was given.
TEST_F(ObjectFacesTest, DescriptionWebOpensItsIndexPageOrSaysThereIsNone) {
  // An owner without a web; no popup manager, so the plain message box.
  ExpectReport("A COM interface method returned");
  ExpectReport("StockWeb::LaunchInBrowser: unbound to the WebEnvelope");
  ExpectReport("Failed to contact Balloon");
  ExpectReport("UrlHandler::Launch: failed to open the browser to the URL");
  tamsel::testing::RecordingOpener opener(home());

  // The owner is a plain object with no description web, so GetEntryID finds nothing to bind and
  // launching ends in the message box.
  Face<ICategory> shelf = NewSubcat(Root(), "Hosts");
  ObjectFace owner;
  ASSERT_FALSE(owner.CreateNew(IdOf(shelf)).IsEmpty());
  StockDescriptionWeb none(owner.id);
  none.GetEntryID();
  EXPECT_TRUE(none.envelope.IsEmpty());
  none.LaunchInBrowser();
  // The count is asserted before the first box is indexed, since an empty list would make the next
  // line read out of bounds.
  ASSERT_EQ(commontest::ReportTest::Boxes().size(), 1u);
  EXPECT_THAT(commontest::ReportTest::Boxes()[0].text,
              HasSubstr("There is no web entry listed for this window."));
  EXPECT_EQ(commontest::ReportTest::Boxes()[0].caption, "Cannot open the web");

  StockWeb manual;
  ASSERT_TRUE(manual.CapturePage("<p>manual</p>", "", "http://example.org/manual"));
  {
    // The web is attached by storing its id in the owner's PropID_DescriptionWeb property. The
    // inner scope releases the item and its handler before a new face reads the property.
    PelItemFace item{guid(owner.id)};
    FaceQI<IGuidHandler> guids;
    ASSERT_TRUE(item.AggregateHandler(guid(ArkID_Guid), -1, guids));
    ASSERT_EQ(guids->GuidToProp(PropID_DescriptionWeb, manual.id), S_OK);
  }
  StockDescriptionWeb described(owner.id);
  described.GetEntryID();
  ASSERT_FALSE(described.envelope.IsEmpty());
  EXPECT_EQ(described.webId, manual.id);
  described.LaunchInBrowser();
  EXPECT_EQ(opener.Opened(), manual.GetIndexURI());
  // A launch that works adds no box; the one counted here is from the owner without a web.
  EXPECT_EQ(commontest::ReportTest::Boxes().size(), 1u);

  // An opener that looks for seconds and finds no application: told once it ends, from the
  // thread's messages, in a box that names the address.
  opener.FailAfter(2);
  described.LaunchInBrowser();
  EXPECT_EQ(opener.Opened(), manual.GetIndexURI());
  EXPECT_EQ(commontest::ReportTest::Boxes().size(), 1u) << "told before the opener ended";
  // The failure arrives as a message to this thread, so the loop must dispatch messages or the box
  // would never appear. It sleeps 20 ms a turn and counts milliseconds, giving up after 1000
  // turns, about 20 seconds.
  for (int waited = 0; waited < 20000 && commontest::ReportTest::Boxes().size() < 2; waited += 20) {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    usleep(20000);
  }
  ASSERT_EQ(commontest::ReportTest::Boxes().size(), 2u) << "nothing was said";
  EXPECT_EQ(commontest::ReportTest::Boxes()[1].caption, "Cannot open the web");
  const std::string told = commontest::ReportTest::Boxes()[1].text;
  EXPECT_THAT(told, HasSubstr("Your Web browser failed to open;  the web cannot be displayed."));
  EXPECT_THAT(told, HasSubstr("no application on this desktop is set to open it"));
  // The address is HTML-escaped, as the box's text is markup.
  EXPECT_THAT(told, HasSubstr("<p>" + EscapeHtmlText(manual.GetIndexURI()) + "</p>"));
}

}  // namespace
}  // namespace clienttest
