// Copies and drags out to other programs, on an Xvfb display: a drag of two objects and a
// category from a data source into a drop target of a second process carries the ids, the file
// URLs and the category's ".category" file; a copy pasted into a plain-text reader gives the text.
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Common/PathText.h"
#include "client/DataHandling/DataExport.h"
#include "client/DataHandling/TransferBytes.h"
#include "client/tests/ui_server_fixture.h"
#include "platform/base/files.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/clipboard_formats.h"
#include "platform/ui/window.h"
#include "testsupport/display_test.h"

namespace {

using DataExport::DataSource;
using tamsel::testing::BuildDir;
using tamsel::testing::RunUntil;

const GUID kFirst = MakeGuid("{D2A90000-0000-4000-8000-000000000001}");
const GUID kSecond = MakeGuid("{D2A90000-0000-4000-8000-000000000002}");

// A program of the tests, run on this display; its output lines "<name> <hex>" by name.
class Peer {
 public:
  Peer(const std::string& program, const QStringList& arguments) {
    process_.start(QString::fromStdString(BuildDir() + "/bin/" + program), arguments);
  }
  ~Peer() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(2000);
    }
  }
  // Waits while the loop runs until the program printed a line starting with `word`.
  bool WaitFor(const std::string& word, int timeoutMs = 20000) {
    return RunUntil([&] { return Printed(word); }, timeoutMs);
  }
  // Whether the program printed such a line by now.
  bool Printed(const std::string& word) {
    Collect();
    return lines_.count(word) > 0;
  }
  std::string Line(const std::string& name) const {
    auto it = lines_.find(name);
    return it == lines_.end() ? "(none)" : it->second;
  }
  // The line's text as printed.
  std::string Raw(const std::string& name) const {
    auto it = raw_.find(name);
    return it == raw_.end() ? "" : it->second;
  }
  bool Ended() { return process_.state() == QProcess::NotRunning; }

 private:
  void Collect() {
    pending_ += process_.readAllStandardOutput().toStdString();
    size_t end;
    while ((end = pending_.find('\n')) != std::string::npos) {
      const std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      const size_t space = line.find(' ');
      const std::string name = line.substr(0, space);
      const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
      lines_[name] = QByteArray::fromHex(QByteArray::fromStdString(value)).toStdString();
      raw_[name] = value;
    }
  }

  QProcess process_;
  std::string pending_;
  std::map<std::string, std::string> lines_;
  std::map<std::string, std::string> raw_;
};

class TransferDisplayTest : public clienttest::UiServerTest {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_DISPLAY();
    UiServerTest::SetUp();
  }
  std::string MakeFile(const std::string& name) {
    const std::string path = home() + "/" + name;
    std::ofstream(path) << name;
    char real[4096];
    EXPECT_NE(realpath(path.c_str(), real), nullptr);
    return real;
  }
  // A data source of two objects, each with its file, and a category.
  FacePtr<DataSource> TwoObjectsAndACategory() {
    files = {MakeFile("first page.html"), MakeFile("\xC3\xA9t\xC3\xA9.txt")};
    EXPECT_EQ(Index(ArkID_UNCToObjMap)->Map(files[0].c_str(), kFirst), S_OK);
    EXPECT_EQ(Index(ArkID_UNCToObjMap)->Map(files[1].c_str(), kSecond), S_OK);
    trips = NewCategory("Trips");
    FacePtr<DataSource> source(new DataSource);
    source->AddEntry(kFirst, DataEntry::kObject);
    source->AddEntry(kSecond, DataEntry::kObject);
    source->AddEntry(trips, DataEntry::kCategory);
    return source;
  }

  std::vector<std::string> files;
  GUID trips = GUID_NULL;
};

TEST_F(TransferDisplayTest, ADragIntoAnotherProcessCarriesTheIdsTheFileUrlsAndTheCategoryFile) {
  FacePtr<DataSource> source = TwoObjectsAndACategory();
  Window from;
  ASSERT_TRUE(from.Create(nullptr, RECT{0, 0, 200, 200}, 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(from.Widget()));
  Peer peer("drop_peer", {"400", "0", "format:Pellin.IdBag", "format:Pellin.ObjectSet",
                          "format:Pellin.CategorySet", "format:FileGroupDescriptor",
                          "format:FileContents", "format:CF_HDROP", "text/uri-list"});
  ASSERT_TRUE(peer.WaitFor("ready")) << "the drop target's window did not show";
  std::istringstream at(peer.Raw("ready"));
  int x = 0, y = 0;
  at >> x >> y;
  const QPoint into = from.Widget()->mapFromGlobal(QPoint(x + 120, y + 100));

  // Press in the source window, move into the peer's window, and let go there once the peer
  // has heard the drag enter (the drag loop runs meanwhile).
  QWidget* widget = from.Widget();
  QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(10, 10));
  QTimer moves;
  int step = 0;
  QObject::connect(&moves, &QTimer::timeout, [&] {
    if (step == 0) QTest::mouseMove(widget, into - QPoint(20, 20));
    if (step >= 1 && !peer.Printed("entered") && step < 200) QTest::mouseMove(widget, into);
    if (step >= 1 && (peer.Printed("entered") || step >= 200)) {
      moves.stop();
      QTest::mouseMove(widget, into + QPoint(1, 1));
      QTimer::singleShot(200, [=] { QTest::mouseRelease(widget, Qt::LeftButton, {}, into); });
    }
    ++step;
  });
  moves.start(50);
  const DWORD effect = source->StartDrag(DROPEFFECT_LINK);
  ASSERT_TRUE(peer.WaitFor("dropped")) << "no drop reached the other process";
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));

  EXPECT_EQ(TransferBytes::ReadGuidList(peer.Line("format:Pellin.IdBag")),
            (std::vector<GUID>{kFirst, kSecond, trips}));
  EXPECT_EQ(TransferBytes::ReadGuidList(peer.Line("format:Pellin.ObjectSet")),
            (std::vector<GUID>{kFirst, kSecond}));
  EXPECT_EQ(TransferBytes::ReadGuidList(peer.Line("format:Pellin.CategorySet")),
            (std::vector<GUID>{trips}));
  const auto group =
      TransferBytes::ReadFileGroupDescriptor(peer.Line("format:FileGroupDescriptor"));
  ASSERT_TRUE(group);
  ASSERT_EQ(group->size(), 1u);
  EXPECT_EQ((*group)[0].name, "Trips.category");
  const std::string profile = peer.Line("format:FileContents");
  EXPECT_EQ(profile.size(), 36u);
  EXPECT_EQ(TransferBytes::ReadGuidList(profile.substr(16)), std::vector<GUID>{trips});

  // The file list: the objects' files and the category's file, as file URLs for other programs.
  const std::vector<std::string> dropped = FilesOfDropFiles(peer.Line("format:CF_HDROP"));
  ASSERT_EQ(dropped.size(), 3u);
  EXPECT_EQ(dropped[0], files[0]);
  EXPECT_EQ(dropped[1], files[1]);
  EXPECT_EQ(PathText::StripPath(dropped[2]), "Trips.category");
  EXPECT_EQ(ReadWholeFile(dropped[2]), profile) << "the file holds the category's profile";
  const std::vector<std::string> uris = UrisOfUriList(peer.Line("text/uri-list"));
  ASSERT_EQ(uris.size(), 3u);
  EXPECT_EQ(uris[0], FileUrlOfPath(files[0]));
  EXPECT_EQ(uris[1], FileUrlOfPath(files[1]));
  EXPECT_EQ(uris[2], FileUrlOfPath(dropped[2]));
  EXPECT_TRUE(RunUntil([&] { return peer.Ended(); }, 5000));
}

TEST_F(TransferDisplayTest, ACopyPastedIntoAPlainTextReaderGivesTheText) {
  FacePtr<DataSource> source = TwoObjectsAndACategory();
  source->AddText("http://example.com/clips/page.html");
  source->OfferFormats();
  Face<IDataObject> data;
  data.p = source->GetDataObject();
  ASSERT_EQ(OleSetClipboard(data.p), S_OK);
  Peer reader("clipboard_peer", {"text/plain", "text/uri-list", "format:Pellin.IdBag"});
  ASSERT_TRUE(RunUntil([&] { return reader.Ended(); }, 20000));
  reader.WaitFor("text/plain", 100);
  EXPECT_EQ(reader.Line("text/plain"), "http://example.com/clips/page.html");
  const std::vector<std::string> uris = UrisOfUriList(reader.Line("text/uri-list"));
  ASSERT_EQ(uris.size(), 3u);
  EXPECT_EQ(uris[0], FileUrlOfPath(files[0]));
  EXPECT_EQ(TransferBytes::ReadGuidList(reader.Line("format:Pellin.IdBag")),
            (std::vector<GUID>{kFirst, kSecond, trips}));
  OleSetClipboard(nullptr);
}

}  // namespace
