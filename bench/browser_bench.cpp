// The browser program's speed: the cold start to the first page shown (the start page of the
// category tree), with the database server already running and with the server started by
// activation; and the time from a selection in the tree to the page's document-complete for a
// category of 1,000 items, beside a bare QWebEngineView loading the same page from a file.
//
//   browser_bench [rounds]
//
// Runs on a private home with a populated database, the stock user tree and its category cache,
// on Qt's offscreen platform unless a display is named. Each cold start is a new process of this
// program that starts the browser as the program does and ends at its first page.
#include <time.h>

#include <QApplication>
#include <QWebEngineView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_items.h"
#include "bench/bench_support.h"
#include "bench/populated_server.h"
#include "browser/Tamsel/MainFrame.h"
#include "browser/Tamsel/TundraApp.h"
#include "client/PelItemFace.h"
#include "client/PelServices.h"
#include "client/StockIds.h"
#include "curator/interfaces/Curator.h"
#include "envelopes/interfaces/Envelopes.h"
#include "platform/base/files.h"
#include "platform/ui/ui_application.h"
#include "platform/ui/window_api.h"
#include "platform/web/protocol_request.h"
#include "platform/web/view/web_engine.h"
#include "store/interfaces/CoreKinds.h"
#include "store/interfaces/NamingHandlers.h"
#include "testsupport/curator_server.h"
#include "testsupport/populate_database.h"
#include "testsupport/ui_test.h"

namespace {

using bench::Median;
using bench::NowMs;

constexpr int kItems = 1000;
constexpr int kPageWaitMs = 120000;

int Fail(const char* what) {
  std::fprintf(stderr, "browser_bench: %s\n", what);
  return 1;
}

bool TitleIs(MainFrame& frame, const std::string& page) {
  return WindowText(frame.Handle()) == page + " - Tamsel Category Browser";
}

// The child: the browser's start as the program makes it, up to its first page; prints the time
// since `spawnedAt`.
int StartChild(double spawnedAt) {
  PrepareWebEngine();
  if (!EnsureUiApplication()) return Fail("no application");
  TundraApp app;
  if (!app.InitInstance() || !app.Frame()) return Fail("the browser does not start");
  const bool shown = tamsel::testing::RunUntil(
      [&] { return TitleIs(*app.Frame(), "Category Summary for The Category tree"); }, kPageWaitMs);
  const double took = NowMs() - spawnedAt;
  std::printf("%.1f\n", shown ? took : -1.0);
  std::fflush(stdout);
  app.Frame()->DestroyWindow();
  app.ExitInstance();
  return shown ? 0 : 1;
}

double ColdStart(const std::string& self) {
  const double spawnedAt = NowMs();
  tamsel::testing::ChildProcess child(self, {"--start-child", std::to_string(spawnedAt)});
  const std::optional<std::string> line = child.ReadLine(kPageWaitMs);
  child.WaitExitCode(60000);
  return line ? std::atof(line->c_str()) : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  if (argc > 2 && std::string(argv[1]) == "--start-child") return StartChild(std::atof(argv[2]));
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::string self = ModuleFileName(nullptr);

  // The application exists before the runtime starts.
  bench::PopulatedServer server("browser_bench", [] {
    PrepareWebEngine();
    return EnsureUiApplication();
  });
  if (!server.ok()) return 1;
  PelServices& services = server.services;
  {
    if (!bench::StartCategoryCache(services, "browser_bench")) return 1;

    // Cold starts.
    std::vector<double> warm, activated;
    for (int r = 0; r < rounds; ++r) warm.push_back(ColdStart(self));
    for (int r = 0; r < rounds; ++r) {
      bench::ForceShutdown(services);
      services = PelServices();
      Sleep(300);  // the server is gone; the start activates a new one
      activated.push_back(ColdStart(self));
      bench::StartCategoryCache(services, "browser_bench");
    }
    std::printf("cold start to the first page (median of %d)\n", rounds);
    std::printf("  server running:              %8.1f ms\n", Median(warm));
    std::printf("  server started by activation: %7.1f ms\n", Median(activated));
    std::fflush(stdout);

    // A category of 1,000 items.
    Interface<ICategory> category =
        services.CreateCategory(GUID_NULL, ArkID_CategoryTree, "Category of 1000");
    GUID id = GUID_NULL;
    if (category.IsEmpty() || FAILED(category.p->GetID(&id))) return Fail("no category");
    if (!bench::NewItems(services, 0, kItems, false, id)) return Fail("the items cannot be made");

    MainFrame frame;
    if (!frame.LoadFrame(WS_OVERLAPPEDWINDOW)) return Fail("no frame");
    ShowWindow(frame.Handle(), SW_SHOWNORMAL);
    if (!tamsel::testing::RunUntil(
            [&] { return TitleIs(frame, "Category Summary for The Category tree"); }, kPageWaitMs))
      return Fail("no start page");
    // The picker learns of the new category from the server.
    tamsel::testing::RunUntil([&] { return frame.Tree().SelectInPicker(id, FALSE); }, 30000);
    std::vector<double> selection;
    for (int r = 0; r < rounds + 1; ++r) {
      frame.Tree().SelectInPicker(ArkID_MyNewClips, TRUE);
      if (!tamsel::testing::RunUntil(
              [&] { return TitleIs(frame, "Category Summary for My New Clips"); }, kPageWaitMs))
        return Fail("My New Clips is not shown");
      const double start = NowMs();
      frame.Tree().SelectInPicker(id, TRUE);
      if (!tamsel::testing::RunUntil(
              [&] { return TitleIs(frame, "Category Summary for Category of 1000"); }, kPageWaitMs))
        return Fail("the category of 1000 is not shown");
      if (r > 0) selection.push_back(NowMs() - start);  // the first warms the engine's caches
    }
    // Its two parts: the selection in the tree alone (no page asked for), and the page alone
    // through the protocol host.
    std::vector<double> treeOnly, hostOnly;
    for (int r = 0; r < rounds; ++r) {
      frame.Tree().SelectInPicker(ArkID_MyNewClips, FALSE);
      double start = NowMs();
      frame.Tree().SelectInPicker(id, FALSE);
      tamsel::testing::RunUntil([] { return false; }, 0);
      treeOnly.push_back(NowMs() - start);
    }
    frame.DestroyWindow();

    // The same page from a file in a bare view.
    ProtocolOptions options;
    options.timeLimitMs = 600000;
    for (int r = 0; r < rounds; ++r) {
      const double start = NowMs();
      FetchProtocolUrl("tamsel:navigate?id=" + GuidToString(id) + "&cmd=details",
                       RequestInitiator::Program(), options);
      hostOnly.push_back(NowMs() - start);
    }
    ProtocolResult page =
        FetchProtocolUrl("tamsel:navigate?id=" + GuidToString(id) + "&cmd=details",
                         RequestInitiator::Program(), options);
    if (page.status != S_OK) return Fail("the page cannot be fetched");
    const std::string file = server.home() + "/category.html";
    WriteFileAtomically(file, std::string(page.bytes.begin(), page.bytes.end()));
    std::vector<double> bare;
    {
      QWebEngineView view;
      view.resize(900, 700);
      view.show();
      for (int r = 0; r < rounds + 1; ++r) {
        bool finished = false;
        auto connection =
            QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool) { finished = true; });
        const double start = NowMs();
        view.load(QUrl::fromLocalFile(QString::fromStdString(file)));
        tamsel::testing::RunUntil([&] { return finished; }, kPageWaitMs);
        if (r > 0) bare.push_back(NowMs() - start);
        QObject::disconnect(connection);
        view.setHtml("<p>between</p>");
        tamsel::testing::RunUntil([] { return false; }, 100);
      }
    }
    std::printf("selection to document-complete, %d items, %zu page bytes (median of %d)\n", kItems,
                page.bytes.size(), rounds);
    std::printf("  browser (tree, page server, view): %8.1f ms\n", Median(selection));
    std::printf("    the selection in the tree alone:  %8.1f ms\n", Median(treeOnly));
    std::printf("    the page through the host alone:  %8.1f ms\n", Median(hostOnly));
    std::printf("  bare QWebEngineView, from a file:  %8.1f ms\n", Median(bare));
    std::printf("  ratio:                             %8.2f\n",
                Median(bare) > 0 ? Median(selection) / Median(bare) : 0.0);
  }
  return 0;
}
