// The explorer bar's speed: the time from the Tamsel button of the web host to the bar's tree drawn
// with 1,000 categories, beside the browser program's start (its main frame made) to its tree on
// the same database.
//
//   explorerbar_bench [rounds]
//
// Runs on a private home with a populated database, the stock user tree with 1,000 categories in
// "The Category tree" and its category cache, on Qt's offscreen platform unless a display is
// named. Both are measured in this process, after one round that warms the web engine.
#include <time.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/populated_server.h"
#include "browser/Tamsel/MainFrame.h"
#include "client/PelServices.h"
#include "client/StockIds.h"
#include "platform/shell/webhost/web_host_frame.h"
#include "platform/ui/ui_application.h"
#include "platform/ui/window_api.h"
#include "platform/web/view/web_engine.h"
#include "testsupport/curator_server.h"
#include "testsupport/populate_database.h"
#include "testsupport/ui_test.h"

namespace {

using bench::Median;
using bench::NowMs;

constexpr int kCategories = 1000;
constexpr int kTreeWaitMs = 120000;

int Fail(const char* what) {
  std::fprintf(stderr, "explorerbar_bench: %s\n", what);
  return 1;
}

// The picker's tree inside the window, once it shows at least `rows` top rows and has painted
// them; NULL before.
QTreeView* DrawnTree(HWND inside, int rows) {
  Window* window = Window::FromHandle(inside);
  if (!window || !window->Widget()) return nullptr;
  for (QTreeView* tree : window->Widget()->findChildren<QTreeView*>())
    if (tree->isVisible() && tree->model() && tree->model()->rowCount() >= rows) return tree;
  return nullptr;
}

bool WaitForTree(HWND inside, int rows) {
  if (!tamsel::testing::RunUntil([&] { return DrawnTree(inside, rows) != nullptr; }, kTreeWaitMs))
    return false;
  DrawnTree(inside, rows)->viewport()->repaint();
  return true;
}

// The button to the bar's tree.
double BarRound(int rows) {
  webhost::WebHostFrame* frame = webhost::WebHostFrame::Open("");
  if (!frame || !frame->Toolbar().BandButton(0)) return -1;
  tamsel::testing::RunUntil([] { return false; }, 200);
  const double start = NowMs();
  frame->Toolbar().BandButton(0)->click();
  const bool drawn = WaitForTree(frame->Bar().Handle(), rows);
  const double took = NowMs() - start;
  frame->DestroyWindow();
  tamsel::testing::RunUntil([] { return false; }, 200);
  return drawn ? took : -1;
}

// The browser's main frame made to its tree.
double BrowserRound(int rows) {
  const double start = NowMs();
  MainFrame frame;
  if (!frame.LoadFrame(WS_OVERLAPPEDWINDOW)) return -1;
  ShowWindow(frame.Handle(), SW_SHOWNORMAL);
  const bool drawn = WaitForTree(frame.Handle(), rows);
  const double took = NowMs() - start;
  frame.DestroyWindow();
  tamsel::testing::RunUntil([] { return false; }, 200);
  return drawn ? took : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

  // The application exists before the runtime starts.
  bench::PopulatedServer server("explorerbar_bench", [] {
    PrepareWebEngine();
    return EnsureUiApplication();
  });
  if (!server.ok()) return 1;
  PelServices& services = server.services;
  {
    if (!services.CreateStockUserTree()) return Fail("no stock user tree");
    for (int n = 0; n < kCategories; ++n)
      if (services
              .CreateCategory(GUID_NULL, ArkID_CategoryTree,
                              ("Category " + std::to_string(n)).c_str())
              .IsEmpty())
        return Fail("a category cannot be made");
    if (!bench::StartCategoryCache(services, "explorerbar_bench")) return 1;

    // The tree's top rows: the stock categories and the new ones.
    const int rows = kCategories + 3;
    std::vector<double> bar, browser;
    for (int r = 0; r < rounds + 1; ++r) {
      const double b = BarRound(rows);
      const double m = BrowserRound(rows);
      if (b < 0) return Fail("the bar shows no tree");
      if (m < 0) return Fail("the browser shows no tree");
      if (r > 0) {  // the first warms the engine and the caches
        bar.push_back(b);
        browser.push_back(m);
      }
    }
    std::printf("to the tree drawn, %d categories (median of %d)\n", kCategories, rounds);
    std::printf("  the bar, from the Tamsel button:     %8.1f ms\n", Median(bar));
    std::printf("  the browser, from its frame's start: %8.1f ms\n", Median(browser));
    std::printf("  ratio:                               %8.2f\n",
                Median(browser) > 0 ? Median(bar) / Median(browser) : 0.0);
  }
  return 0;
}
