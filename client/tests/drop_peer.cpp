// A second process on the same display that takes one drop the way this system's programs do: a
// window registered as a drop target at the given place. It prints "ready <x> <y>" when its window
// shows, "entered" when a drag enters it, then, after the drop, one line per name it was given:
// "<name> <bytes in hex>", and last "dropped <effect>". It ends after the drop, or after 30 seconds
// without one.
//
//   drop_peer <x> <y> <name>...
//
// A name "format:<name>" is the registered format (or CF_HDROP) read from the dropped data
// object; any other name is a MIME type of the drop as the desktop carries it.
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/com/com.h"
#include "platform/ui/clipboard_formats.h"
#include "platform/ui/drag_drop.h"
#include "platform/ui/memory_data_object.h"
#include "platform/ui/ui_application.h"
#include "platform/ui/window.h"

namespace {

std::vector<std::string> names;
std::vector<std::pair<std::string, std::string>> mimeForms;

void Print(const std::string& name, const std::string& bytes) {
  std::printf("%s ", name.c_str());
  for (unsigned char c : bytes) std::printf("%02x", c);
  std::printf("\n");
}

// Keeps the desktop's MIME forms of the drop before the window's drop target hears of it.
class MimeKeeper final : public QObject {
 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Drop) {
      const QMimeData* mime = static_cast<QDropEvent*>(event)->mimeData();
      for (const std::string& name : names)
        if (name.rfind("format:", 0) != 0 && mime->hasFormat(QString::fromStdString(name)))
          mimeForms.emplace_back(name, mime->data(QString::fromStdString(name)).toStdString());
    }
    return false;
  }
};

class Target final : public IDropTarget {
 public:
  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    *ppv = iid == IID_IUnknown || iid == IID_OF(IDropTarget) ? this : nullptr;
    return *ppv ? S_OK : E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override {
    *effect &= DROPEFFECT_COPY | DROPEFFECT_LINK;
    std::printf("entered\n");
    std::fflush(stdout);
    return S_OK;
  }
  HRESULT DragOver(DWORD, POINTL, DWORD* effect) override {
    *effect &= DROPEFFECT_COPY | DROPEFFECT_LINK;
    return S_OK;
  }
  HRESULT DragLeave() override { return S_OK; }
  HRESULT Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    *effect &= DROPEFFECT_COPY;
    for (const std::string& name : names) {
      if (name.rfind("format:", 0) != 0) continue;
      const std::string format = name.substr(7);
      const CLIPFORMAT cf = format == "CF_HDROP"
                                ? CF_HDROP
                                : static_cast<CLIPFORMAT>(RegisterClipboardFormat(format.c_str()));
      std::string bytes;
      if (ReadDataFormat(data, cf, &bytes)) Print(name, bytes);
    }
    for (const auto& [name, bytes] : mimeForms) Print(name, bytes);
    std::printf("dropped %lu\n", static_cast<unsigned long>(*effect));
    std::fflush(stdout);
    QTimer::singleShot(200, [] { QApplication::exit(0); });
    return S_OK;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || !EnsureUiApplication()) return 2;
  for (int i = 3; i < argc; ++i) names.emplace_back(argv[i]);
  CoInitialize(nullptr);
  Window window;
  const int x = std::atoi(argv[1]);
  const int y = std::atoi(argv[2]);
  if (!window.Create(nullptr, RECT{x, y, x + 240, y + 200}, 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE))
    return 2;
  Target target;
  if (RegisterDragDrop(window.Handle(), &target) != S_OK) return 2;
  MimeKeeper keeper;
  window.Widget()->installEventFilter(&keeper);  // after the drop target's: it runs first
  QTimer ready;
  QObject::connect(&ready, &QTimer::timeout, [&] {
    QWindow* shown = window.Widget()->windowHandle();
    if (!shown || !shown->isExposed()) return;
    ready.stop();
    const QPoint at = window.Widget()->mapToGlobal(QPoint(0, 0));
    std::printf("ready %d %d\n", at.x(), at.y());
    std::fflush(stdout);
  });
  ready.start(50);
  QTimer::singleShot(30000, [] { QApplication::exit(3); });
  const int code = QApplication::exec();
  RevokeDragDrop(window.Handle());
  window.DestroyWindow();
  CoUninitialize();
  return code;
}
