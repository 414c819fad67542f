#include "platform/ui/ui_application.h"

#include <QApplication>
#include <QGuiApplication>
#include <QThread>
#include <clocale>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/base/messagebox.h"
#include "platform/base/module.h"
#include "platform/ui/input_filter.h"
#include "platform/ui/message_box.h"

namespace {

void InstallLayerServices() {
  // A window made with an owner asks for its window-system window while the owner's window is its
  // parent widget; Qt would then give every child of the owner's window a native window too, and
  // a native child of a window that draws a web view is never drawn again.
  QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
  InstallInputFilter();
  if (HasDisplay()) InstallMessageBox();
}

}  // namespace

bool EnsureUiApplication() {
  {
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    if (QCoreApplication* existing = QCoreApplication::instance()) {
      if (!qobject_cast<QApplication*>(existing)) return false;
    } else {
      static std::string program = ModuleFileName(nullptr);
      static int argc = 1;
      static char* argv[] = {program.data(), nullptr};
      // Qt sets the C locale from the environment; the program keeps the one it had.
      const char* current = std::setlocale(LC_ALL, nullptr);
      std::string locale = current ? current : "C";
      new QApplication(argc, argv);
      std::setlocale(LC_ALL, locale.c_str());
    }
  }
  static std::once_flag installed;
  std::call_once(installed, InstallLayerServices);
  return true;
}

bool IsUiThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app && qobject_cast<QApplication*>(app) && QThread::currentThread() == app->thread();
}

bool HasDisplay() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

bool DisplayNamed() {
  for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return true;
  }
  return false;
}
