// tamsel-applet: the desktop's stand-in for the control panel. It opens one applet of an
// installed applet library (platform/shell/control_panel.h), or tells what the library's applets
// are called.
//
//   tamsel-applet LIBRARY [INDEX]
//   tamsel-applet --inquire LIBRARY [ICON-FOLDER]
//
// LIBRARY is a library installed with Tamsel, by its file name ("StorePanel.so") or its path;
// any other library is refused unopened. The first form starts the library, asks for its
// applets, opens the one at INDEX (the first by default) in the runtime's apartment, whose loop
// runs the applet's modal dialogs, and ends the library when the applet returns. --inquire
// prints one line for each applet: its index, name, information and icon file, separated by
// tabs; with ICON-FOLDER the icons are written there as PNG files named after the library and
// the index ("StorePanel-0.png"), otherwise the icon file is empty.
//
// Exit codes: 0 the applet ran, or the inquiry was printed; 1 the command line is wrong; 2 the
// library is not installed, cannot be loaded, holds no applet or refused to start; 3 there is no
// applet at INDEX; 4 there is no display to show the applet on.
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/com/com.h"
#include "platform/shell/applet_library.h"
#include "platform/ui/images.h"
#include "platform/ui/resources.h"
#include "platform/ui/ui_application.h"

namespace {

constexpr int kIconSize = 48;

int Usage() {
  std::fprintf(stderr,
               "usage: tamsel-applet LIBRARY [INDEX]\n"
               "       tamsel-applet --inquire LIBRARY [ICON-FOLDER]\n");
  return 1;
}

int Fail(int code, const std::string& why) {
  std::fprintf(stderr, "tamsel-applet: %s\n", why.c_str());
  return code;
}

// A text on one line of the inquiry.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return text;
}

// Starts the library and asks for its applets; false (the reason printed) when it cannot.
bool Start(AppletLibrary& library, const std::string& name, std::vector<CPLINFO>* applets) {
  std::string why;
  if (!library.Load(name, &why)) return Fail(2, why), false;
  if (!library.Init()) return Fail(2, "\"" + name + "\" refused to start"), false;
  const LONG count = library.Count();
  for (LONG index = 0; index < count; ++index) applets->push_back(library.Inquire(index));
  return true;
}

void StopAll(AppletLibrary& library, const std::vector<CPLINFO>& applets) {
  for (size_t index = 0; index < applets.size(); ++index)
    library.Stop(static_cast<LONG>(index), applets[index].lData);
  library.Exit();
}

// The icon of an applet written as a PNG file into the folder; its path, empty when there is no
// icon or it cannot be written.
std::string WriteIcon(HMODULE module, int id, const std::string& folder, const std::string& name) {
  HICON icon = LoadIcon(module, static_cast<UINT>(id));
  if (!icon) return {};
  QImage image = IconOf(icon).pixmap(kIconSize, kIconSize).toImage();
  // A picture smaller than the desktop's icons is enlarged.
  if (!image.isNull() && image.size() != QSize(kIconSize, kIconSize))
    image = image.scaled(kIconSize, kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  DestroyIcon(icon);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const std::string path = folder + "/" + name + ".png";
  return !image.isNull() && image.save(QString::fromStdString(path), "PNG") ? path : std::string();
}

int Inquire(const std::string& name, const std::string& iconFolder) {
  // Nothing is shown: the inquiry needs no display.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (!EnsureUiApplication()) return Fail(4, "cannot start the user-interface layer");
  AppletLibrary library;
  std::vector<CPLINFO> applets;
  if (!Start(library, name, &applets)) return 2;
  const std::string stem = std::filesystem::path(library.Path()).stem().string();
  for (size_t index = 0; index < applets.size(); ++index) {
    const CPLINFO& info = applets[index];
    const std::string icon = iconFolder.empty()
                                 ? std::string()
                                 : WriteIcon(library.Module(), info.idIcon, iconFolder,
                                             stem + "-" + std::to_string(index));
    std::printf("%zu\t%s\t%s\t%s\n", index,
                OneLine(LoadStringText(library.Module(), static_cast<UINT>(info.idName))).c_str(),
                OneLine(LoadStringText(library.Module(), static_cast<UINT>(info.idInfo))).c_str(),
                icon.c_str());
  }
  StopAll(library, applets);
  return 0;
}

int Open(const std::string& name, LONG index) {
  if (!DisplayNamed() || !EnsureUiApplication())
    return Fail(4, "there is no display to show the applet on");
  if (FAILED(CoInitialize(nullptr))) return Fail(2, "cannot start the component runtime");
  int code = 0;
  {
    AppletLibrary library;
    std::vector<CPLINFO> applets;
    if (!Start(library, name, &applets)) {
      code = 2;
    } else if (index < 0 || static_cast<size_t>(index) >= applets.size()) {
      code = Fail(3, "\"" + name + "\" holds " + std::to_string(applets.size()) +
                         " applets; there is none at " + std::to_string(index));
      StopAll(library, applets);
    } else {
      library.DoubleClick(index, applets[static_cast<size_t>(index)].lData);
      StopAll(library, applets);
    }
  }
  CoUninitialize();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "--inquire") {
    if (args.size() < 2 || args.size() > 3) return Usage();
    return Inquire(args[1], args.size() == 3 ? args[2] : std::string());
  }
  if (args.empty() || args.size() > 2 || args[0].rfind("--", 0) == 0) return Usage();
  LONG index = 0;
  if (args.size() == 2) {
    char* end = nullptr;
    const long number = std::strtol(args[1].c_str(), &end, 10);
    if (args[1].empty() || *end != '\0') return Usage();
    index = static_cast<LONG>(number);
  }
  return Open(args[0], index);
}
