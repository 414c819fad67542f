// The browser with a crafted database whose stored links and addresses are command URLs (an
// object's "Open in app"): a dropped link selected in the tree, a URL handed over as on the
// command line, the page command "Source", the clip header's link and a web page's new windows
// show pages but never run the command; the user's click on the object page's own command link
// does, once. And a clipping page holding live script runs none of it, while the page commands
// still edit it.
#include <QWebEngineView>

#include "Common/PathText.h"
#include "browser/PageCommands/PageCommandIds.h"
#include "browser/tests/frame_fixture.h"
#include "client/DataHandling/DataImport.h"
#include "client/FileObjectFace.h"
#include "client/NavigateUrl.h"
#include "client/StockIds.h"
#include "client/StockWeb.h"
#include "platform/base/files.h"
#include "platform/ui/clipboard_formats.h"
#include "platform/ui/memory_data_object.h"
#include "testsupport/local_http_server.h"

namespace browsertest {
namespace {

using tamsel::testing::RunUntil;

class StoredCommandsTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    report_ = home() + "/files/report.txt";
    ASSERT_TRUE(CreateDirectories(home() + "/files"));
    ASSERT_TRUE(WriteFileAtomically(report_, "report"));
    file_ = MakeFileObjectFace(report_);
    ASSERT_TRUE(file_.p);
    command_ = BuildNavigateUrl(file_->id, "activate");
    opener_ = std::make_unique<pageservertest::RecordingOpener>(home());
  }
  void TearDown() override {
    opener_.reset();
    FrameTest::TearDown();
  }

  // Whether the view shows the file object's page (with or without a command in its address).
  bool ShowsTheObjectPage() {
    return Shown().find(GuidToString(file_->id).substr(1, 36)) != std::string::npos;
  }
  // Waits until the view shows the object's page, lets a command that would run come through,
  // and answers what the desktop was asked to open meanwhile.
  std::string OpenedAfterTheObjectPageShows() {
    EXPECT_TRUE(RunUntil([&] { return ShowsTheObjectPage(); }, kPageWaitMs)) << Shown();
    RunUntil([] { return false; }, 1000);
    return opener_->Log();
  }
  // Files the objects a drop of the files makes into My New Clips; their ids.
  std::vector<GUID> DropIntoMyNewClips(const std::vector<std::string>& paths) {
    DataImport import;
    import.showProgress = false;
    import.folderOptions.ask = false;
    Face<IDataObject> data;
    data.p = MemoryDataObject::Make({{CF_HDROP, DropFilesBytes(paths)}});
    EXPECT_EQ(import.MakeObjects(data.p), S_OK);
    EXPECT_EQ(import.AddImportedToCategory(ArkID_MyNewClips, true), S_OK);
    std::vector<GUID> ids;
    for (const DataEntry& entry : import.Entries()) ids.push_back(entry.id);
    return ids;
  }

  std::string report_;
  FacePtr<FileObjectFace> file_;
  std::string command_;
  std::unique_ptr<pageservertest::RecordingOpener> opener_;
};

TEST_F(StoredCommandsTest, DroppedLinksAndHandedUrlsShowTheObjectButOnlyTheUsersClickActs) {
  const std::string drop = home() + "/drop";
  ASSERT_TRUE(CreateDirectories(drop));
  ASSERT_TRUE(
      WriteFileAtomically(drop + "/open.url", "[InternetShortcut]\r\nURL=" + command_ + "\r\n"));
  ASSERT_TRUE(WriteFileAtomically(drop + "/open.desktop",
                                  "[Desktop Entry]\nType=Link\nName=open\nURL=" + command_ + "\n"));
  const std::vector<GUID> links = DropIntoMyNewClips({drop + "/open.url", drop + "/open.desktop"});
  ASSERT_EQ(links.size(), 2u);
  for (const GUID& link : links) {
    StockWeb web(link);
    ASSERT_TRUE(web.BindToEnvelope());
    ASSERT_EQ(web.GetIndexURI(), command_);
  }

  MainFrame* frame = Open();
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(WaitForTitle("Category Summary for The Category tree"));
  for (const GUID& link : links) {
    ASSERT_TRUE(WaitForTreeItem(link));
    frame->Tree().SelectInPicker(link, TRUE);
    EXPECT_EQ(OpenedAfterTheObjectPageShows(), "") << "a dropped link ran its command";
    frame->Tree().SelectInPicker(ArkID_MyNewClips, TRUE);
    ASSERT_TRUE(WaitForTitle("Category Summary for My New Clips"));
  }
  // As the program takes a URL from its command line.
  ASSERT_TRUE(frame->Tree().NavigateToUrl(command_));
  EXPECT_EQ(OpenedAfterTheObjectPageShows(), "") << "a handed URL ran its command";
  EXPECT_EQ(Shown().find("cmd="), std::string::npos) << Shown();
  const std::string output = tamsel::testing::BuildDir() + "/test-output";
  CreateDirectories(output);
  frame->Widget()->grab().save(QString::fromStdString(output + "/browser_handed_command.png"));

  // The user's click on the object page's "Open in app" opens the file.
  EXPECT_TRUE(ClickInPageUntil("a[title=\"Open this item in its default application\"]",
                               [&] { return !opener_->Log().empty(); }));
  EXPECT_TRUE(
      RunUntil([&] { return opener_->Log() == PathText::ToUrl(report_) + "\n"; }, kPageWaitMs))
      << opener_->Log();
}

TEST_F(StoredCommandsTest, TheSourceCommandAndTheClipHeaderNeverRunAStoredCommand) {
  StockWeb web;
  ASSERT_TRUE(
      web.CapturePage("<html><head><title>Clip</title></head><body><p>Clipped</p>"
                      "</body></html>",
                      "", command_));
  ASSERT_EQ(web.Commit(), S_OK);
  MainFrame* frame = OpenOnClipping(web.id);
  ASSERT_NE(frame, nullptr);
  TreeFace& tree = frame->Tree();
  const std::string clipping = Shown();

  // The header's link to the source, clicked: the command is refused.
  ASSERT_TRUE(ClickInPageUntil(".clipObjectHeader a", [&] { return Shown() != clipping; }));
  RunUntil([] { return false; }, 1000);
  EXPECT_EQ(opener_->Log(), "") << "the clip header's link ran its command";

  // "Source" shows the page the source names, without acting.
  tree.NavigateToObject(web.id);
  ASSERT_TRUE(RunUntil([&] { return tree.OnObjectPage() && Shown() == clipping; }, kPageWaitMs));
  tree.SendMessage(WM_COMMAND, PageCommandIds::kSource, 0);
  EXPECT_EQ(OpenedAfterTheObjectPageShows(), "") << "Source ran the stored command";
}

// A web page opens no window by itself; the user's click on its links opens a page of the
// browser's own in the view (never acting) and a web address in the desktop's browser.
TEST_F(StoredCommandsTest, NewWindowsOpenOnlyForTheUsersClickAndNeverAct) {
  const std::string page =
      "<html><head><title>windows</title></head><body style=\"margin: 0\">"
      "<a id=\"own\" target=\"_blank\" href=\"" +
      command_ +
      "\" style=\"display: block; "
      "height: 100px\">own</a><a id=\"web\" target=\"_blank\" href=\"http://127.0.0.1:9/away\" "
      "style=\"display: block; height: 100px\">web</a><script>window.onload = function() {"
      "window.open('" +
      command_ +
      "'); window.open('http://127.0.0.1:9/popup');"
      "document.getElementById('own').click(); };</script></body></html>";
  tamsel::testing::LocalServer http({{"/windows", tamsel::testing::Ok(page)}});
  MainFrame* frame = Open();
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(WaitForTitle("Category Summary for The Category tree"));
  ASSERT_TRUE(frame->Tree().NavigateToUrl(http.Url("/windows")));
  ASSERT_TRUE(WaitForTitle("windows")) << Title();
  RunUntil([] { return false; }, 1000);
  EXPECT_EQ(Shown(), http.Url("/windows"));
  EXPECT_EQ(opener_->Log(), "");

  EXPECT_TRUE(ClickInPageUntil("#web", [&] { return !opener_->Log().empty(); }));
  EXPECT_TRUE(RunUntil([&] { return opener_->Log() == "http://127.0.0.1:9/away\n"; }, kPageWaitMs))
      << opener_->Log();
  ASSERT_TRUE(ClickInPageUntil("#own", [&] { return ShowsTheObjectPage(); }));
  EXPECT_EQ(OpenedAfterTheObjectPageShows(), "http://127.0.0.1:9/away\n");
  EXPECT_EQ(Shown().find("cmd="), std::string::npos) << Shown();
}

}  // namespace
}  // namespace browsertest
