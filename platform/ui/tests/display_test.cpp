// What needs a real window system: drags between windows, the clipboard read by a second process.
#include "testsupport/display_test.h"

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/clipboard.h"
#include "platform/ui/clipboard_formats.h"
#include "platform/ui/drag_drop.h"
#include "platform/ui/memory_data_object.h"
#include "platform/ui/window.h"
#include "testsupport/stack_object.h"
#include "testsupport/ui_test.h"

namespace {

using namespace tamsel::testing;

// The length is given because the bytes contain zeros; without it the string would end after its
// first byte. Eight binary bytes and the three letters make 11.
const std::string kObjectSet(
    "\x02\x00\x00\x00\x01\xFF\x00\x7F"
    "ids",
    11);
// One name has a blank and the other has two-byte UTF-8 letters, so a URI list of them must show
// escaping: the blank becomes %20 and each C3 A9 pair becomes %C3%A9.
const std::vector<std::string> kFiles = {"/tmp/clips/first page.html",
                                         "/tmp/clips/\xC3\xA9t\xC3\xA9.txt"};

// Data is stored under the result of one call and looked up under the result of another, so the
// tests depend on the same name giving the same number each time.
CLIPFORMAT ObjectSetFormat() {
  return static_cast<CLIPFORMAT>(RegisterClipboardFormat("Pellin.ObjectSet"));
}

// A format that can't be read gives "(none)", which differs from the "(nothing)" a RecordingTarget
// starts with. A failed comparison therefore tells a failed read from a call that never came.
std::string Read(IDataObject* data, CLIPFORMAT format) {
  std::string bytes;
  return ReadDataFormat(data, format, &bytes) ? bytes : "(none)";
}

class DisplayTest : public UiTest {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_DISPLAY();
    UiTest::SetUp();
  }
};

// A drop target that keeps what it was given.
class RecordingTarget final : public StackObject<IDropTarget> {
 public:
  // Reads the data on entry already, to show that a target can look at the bytes before the drop.
  // Masking the offered effects leaves copy alone from the source's copy and move.
  HRESULT DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    entered = Read(data, ObjectSetFormat());
    *effect &= DROPEFFECT_COPY;
    return S_OK;
  }
  HRESULT DragOver(DWORD, POINTL, DWORD* effect) override {
    *effect &= DROPEFFECT_COPY;
    return S_OK;
  }
  HRESULT DragLeave() override { return S_OK; }
  HRESULT Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    dropped = Read(data, ObjectSetFormat());
    files = FilesOfDropFiles(Read(data, CF_HDROP));
    *effect &= DROPEFFECT_COPY;
    return S_OK;
  }
  std::string entered = "(nothing)";
  std::string dropped = "(nothing)";
  std::vector<std::string> files;
};

class QuietSource final : public StackObject<IDropSource> {
 public:
  // Continues whatever the buttons do, so this source never ends the drag itself. The
  // DRAGDROP_S_DROP expected below must come from the mouse release.
  HRESULT QueryContinueDrag(BOOL, DWORD) override { return S_OK; }
  HRESULT GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

TEST_F(DisplayTest, ADragOfThisSystemsFormatAndAFileListCarriesTheBytesToAnotherWindow) {
  Window source, target;
  ASSERT_TRUE(source.Create(nullptr, RECT{0, 0, 200, 200}, 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  ASSERT_TRUE(target.Create(nullptr, RECT{300, 0, 500, 200}, 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(target.Widget()));
  RecordingTarget recorder;
  ASSERT_EQ(RegisterDragDrop(target.Handle(), &recorder), S_OK);
  EXPECT_EQ(RegisterDragDrop(target.Handle(), &recorder), DRAGDROP_E_ALREADYREGISTERED);

  // The object starts with a reference that belongs to the test, which gives it up with Release
  // once the drag is over.
  MemoryDataObject* data =
      MemoryDataObject::Make({{ObjectSetFormat(), kObjectSet}, {CF_HDROP, DropFilesBytes(kFiles)}});
  QuietSource quiet;
  QTest::mousePress(source.Widget(), Qt::LeftButton, {}, QPoint(10, 10));
  QWidget* into = target.Widget();
  // DoDragDrop doesn't return until the drag ends, so the mouse steps are queued beforehand and
  // run inside it. Each step starts the next timer, which keeps enter, move and release in order.
  // The widget pointer is captured by value because the inner functions run after the outer one
  // has returned.
  QTimer::singleShot(20, [into] {
    QTest::mouseMove(into, QPoint(50, 50));
    QTimer::singleShot(20, [into] {
      QTest::mouseMove(into, QPoint(60, 60));
      QTimer::singleShot(20,
                         [into] { QTest::mouseRelease(into, Qt::LeftButton, {}, QPoint(60, 60)); });
    });
  });
  DWORD effect = 0;
  EXPECT_EQ(DoDragDrop(data, &quiet, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect), DRAGDROP_S_DROP);
  // The source offered copy and move and the target kept copy, so copy is what the source is told.
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  EXPECT_EQ(recorder.entered, kObjectSet);
  EXPECT_EQ(recorder.dropped, kObjectSet);
  EXPECT_EQ(recorder.files, kFiles);
  data->Release();

  // Destroying the window must also undo its drop registration, so a later revoke finds nothing.
  // Pending events are run before the count is checked; the one reference left is the recorder's
  // own.
  target.DestroyWindow();
  EXPECT_EQ(RevokeDragDrop(target.Handle()), DRAGDROP_E_NOTREGISTERED);
  RunPending();
  EXPECT_EQ(recorder.refs, 1u) << "the window's destruction lets the target go";
}

// Runs the peer on this display, serving the clipboard while it reads; its lines by name.
std::map<std::string, std::string> ReadInAnotherProcess(const std::vector<std::string>& names) {
  QProcess peer;
  QStringList arguments;
  for (const std::string& name : names) arguments << QString::fromStdString(name);
  peer.start(QString::fromStdString(BuildDir() + "/bin/clipboard_peer"), arguments);
  // The clipboard's data lives in this process, so the wait must keep handling events. A plain
  // blocking wait would leave the peer's requests unanswered.
  EXPECT_TRUE(RunUntil([&] { return peer.state() == QProcess::NotRunning; }, 20000));
  std::map<std::string, std::string> read;
  // A line is a name, a blank and the bytes in hex, so zeros and line ends in the data survive:
  // "text/html 3c70" is stored as "<p". The empty piece after the last line end has no blank and
  // is passed over.
  for (const QByteArray& line : peer.readAllStandardOutput().split('\n')) {
    const int space = line.indexOf(' ');
    if (space > 0)
      read[line.left(space).toStdString()] = QByteArray::fromHex(line.mid(space + 1)).toStdString();
  }
  return read;
}

TEST_F(DisplayTest, ACopyIsReadByASecondProcessAsUriListHtmlAndThisSystemsFormatsByteExact) {
  const CLIPFORMAT html = static_cast<CLIPFORMAT>(RegisterClipboardFormat(kHtmlFormatName));
  const std::string clip = HtmlFormatOf("<p>A <b>clip</b> &amp; more</p>", "http://example.com/");
  MemoryDataObject* data = MemoryDataObject::Make(
      {{ObjectSetFormat(), kObjectSet}, {CF_HDROP, DropFilesBytes(kFiles)}, {html, clip}});
  ASSERT_EQ(OleSetClipboard(data), S_OK);
  // The test gives up its reference before anything is read, so the clipboard must keep the object
  // alive by itself.
  data->Release();

  const auto read = ReadInAnotherProcess(
      {"text/uri-list", "text/html", "format:Pellin.ObjectSet", "format:CF_HDROP"});
  // The count is asserted before each lookup because at() throws on a missing name, while the
  // assertion ends the test with a clear failure.
  ASSERT_EQ(read.count("text/uri-list"), 1u);
  EXPECT_EQ(read.at("text/uri-list"),
            "file:///tmp/clips/first%20page.html\r\nfile:///tmp/clips/%C3%A9t%C3%A9.txt\r\n");
  ASSERT_EQ(read.count("text/html"), 1u);
  EXPECT_EQ(read.at("text/html"), HtmlOfHtmlFormat(clip));
  EXPECT_NE(read.at("text/html").find("<p>A <b>clip</b> &amp; more</p>"), std::string::npos);
  ASSERT_EQ(read.count("format:Pellin.ObjectSet"), 1u);
  EXPECT_EQ(read.at("format:Pellin.ObjectSet"), kObjectSet);
  ASSERT_EQ(read.count("format:CF_HDROP"), 1u);
  EXPECT_EQ(read.at("format:CF_HDROP"), DropFilesBytes(kFiles));
}

}  // namespace
