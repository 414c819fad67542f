// tamsel-view: a small window that shows the page server's pages, until the browser program
// exists. It opens the URL given (by default the root of the user's category tree,
// "tamsel:MyCategories"); links lead from page to page in the same window, and the window's
// title is the page's.
//
//   tamsel-view [URL]
//
// Exit codes: 0 when the window was closed; 1 when the command line is wrong; 2 when there is no
// display to show the window on.
#include <QApplication>
#include <QWebEngineView>
#include <cstdio>
#include <cstring>

#include "platform/com/com.h"
#include "platform/ui/ui_application.h"
#include "platform/web/view/web_engine.h"
#include "platform/web/view/web_page.h"

int main(int argc, char** argv) {
  if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
    std::fprintf(stderr, "usage: tamsel-view [URL]\n");
    return 1;
  }
  const QString url = QString::fromUtf8(argc == 2 ? argv[1] : "tamsel:MyCategories");
  // The engine learns the schemes before the application exists.
  PrepareWebEngine();
  if (!EnsureUiApplication() || !HasDisplay()) {
    std::fprintf(stderr, "tamsel-view: there is no display to show the window on\n");
    return 2;
  }
  if (FAILED(CoInitialize(nullptr))) {
    std::fprintf(stderr, "tamsel-view: the component runtime does not start\n");
    return 2;
  }
  int code = 0;
  {
    QWebEngineView view;
    auto* page = new WebPage(WebProfile(), &view);
    view.setPage(page);
    QObject::connect(page, &QWebEnginePage::titleChanged, &view,
                     [&view](const QString& title) { view.setWindowTitle(title); });
    view.setWindowTitle("Tamsel");
    view.resize(960, 720);
    view.show();
    view.load(QUrl(url));
    code = QApplication::exec();
  }
  CoUninitialize();
  return code;
}
