// A picker in a process of its own on the test's display, for drags between processes: a window
// at the screen position given, holding the picker control made by class id over the user's
// server. One command a line on standard input:
//   where <name>   -> "x y": the screen point on the label of the top-level item of that name
//                     (once it shows), or "none"
//   quit           -> "bye", and the program ends
#include <unistd.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QSocketNotifier>
#include <QTreeView>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "picker/interfaces/ArkChooser.h"
#include "platform/com/com.h"
#include "platform/ui/control_host.h"
#include "platform/ui/ui_application.h"
#include "platform/ui/window.h"
#include "testsupport/ui_test.h"

namespace {

void Answer(const std::string& text) {
  std::printf("%s\n", text.c_str());
  std::fflush(stdout);
}

// The screen point on the label of the top-level row of that name; empty when it does not show.
std::string Where(QTreeView* tree, const std::string& name) {
  std::string found = "none";
  tamsel::testing::RunUntil(
      [&] {
        QAbstractItemModel* model = tree ? tree->model() : nullptr;
        for (int i = 0; model && i < model->rowCount(); ++i) {
          const QModelIndex row = model->index(i, 0);
          if (row.data().toString().toStdString() != name) continue;
          const QRect cell = tree->visualRect(row);
          const QPoint at =
              tree->viewport()->mapToGlobal(QPoint(cell.left() + 40, cell.center().y()));
          found = std::to_string(at.x()) + " " + std::to_string(at.y());
          return true;
        }
        return false;
      },
      20000);
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || !EnsureUiApplication() || FAILED(CoInitialize(nullptr))) return 2;
  const int x = std::atoi(argv[1]);
  const int y = std::atoi(argv[2]);
  int code = 0;
  {
    Window host;
    if (!host.Create(nullptr, RECT{x, y, x + 320, y + 420}, 0, WS_OVERLAPPEDWINDOW)) return 3;
    ControlHost picker;
    if (FAILED(picker.Create(CLSID_ArkChooser, host.Handle(), RECT{0, 0, 300, 400},
                             kArkChooserWindowId)))
      return 4;
    host.Widget()->show();
    Window* control = Window::FromHandle(picker.ControlWindow());
    QTreeView* tree = control ? control->Widget()->findChild<QTreeView*>() : nullptr;

    std::string pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
      char buffer[256];
      const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
      if (n <= 0) {
        QApplication::exit(0);
        return;
      }
      pending.append(buffer, static_cast<size_t>(n));
      for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
        const std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        if (line.rfind("where ", 0) == 0) {
          Answer(Where(tree, line.substr(6)));
        } else if (line == "quit") {
          QApplication::exit(0);
          return;
        } else {
          Answer("unknown");
        }
      }
    });
    Answer("ready");
    code = QApplication::exec();
    picker.Destroy();
  }
  Answer("bye");
  CoUninitialize();
  return code;
}
