// The pluggable-protocol host: the cost of one request through it, from the start to the last
// byte, for a 1 KB and a 1 MB page of the test handler; and in one web view, loading that page
// through the host next to loading the same bytes from a file: URL.
//
//   web_protocol_bench [rounds]
//
// Runs offscreen unless a platform is set; the engine's sandbox is off (it cannot start as root).
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "bench/bench_support.h"
#include "platform/com/module/com_object.h"
#include "platform/ui/control_host.h"
#include "platform/ui/ui_application.h"
#include "platform/ui/window.h"
#include "platform/web/apartment_wait.h"
#include "platform/web/protocol_request.h"
#include "platform/web/view/web_engine.h"
#include "platform/web/webbrowser.h"

namespace {

class Completions final : public ComObject<DWebBrowserEvents2> {
 public:
  HRESULT NavigateComplete2(IUnknown*, LPCSTR) override { return S_OK; }
  HRESULT DocumentComplete(IUnknown*, LPCSTR) override {
    ++count;
    WakeApartmentWait();
    return S_OK;
  }
  HRESULT NewWindow2(LPCSTR, BOOL* cancel) override {
    *cancel = TRUE;
    return S_OK;
  }
  HRESULT TitleChange(LPCSTR) override { return S_OK; }
  HRESULT BeforeNavigate2(LPCSTR, BOOL*) override { return S_OK; }
  int count = 0;
};

// Milliseconds per request through the host alone.
double HostMs(const std::string& url, int rounds, size_t expected) {
  QElapsedTimer clock;
  clock.start();
  for (int i = 0; i < rounds; ++i) {
    ProtocolResult result = FetchProtocolUrl(url, RequestInitiator::Program());
    if (result.status != S_OK || result.bytes.size() != expected) {
      std::fprintf(stderr, "request for %s failed (0x%08X)\n", url.c_str(),
                   static_cast<unsigned>(result.status));
      std::exit(1);
    }
  }
  return clock.nsecsElapsed() / 1e6 / rounds;
}

// Milliseconds per load of the URL in the view, up to its document's completion.
double ViewMs(IWebBrowser2* browser, Completions* completions, const std::string& url, int rounds) {
  QElapsedTimer clock;
  clock.start();
  for (int i = 0; i < rounds; ++i) {
    const int before = completions->count;
    browser->Navigate(url.c_str(), 0, "_top");
    if (!WaitInApartment([&] { return completions->count > before; }, 30000)) {
      std::fprintf(stderr, "the view did not load %s\n", url.c_str());
      std::exit(1);
    }
  }
  return clock.nsecsElapsed() / 1e6 / rounds;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
  setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  bench::PrivateHome home;
  if (!home.ok() || !bench::RegisterLibrary(TEST_PROTOCOL_PATH) ||
      !bench::RegisterLibrary(WEB_BROWSER_PATH))
    return 1;
  PrepareWebEngine();
  EnsureUiApplication();
  CoInitialize(nullptr);

  Window frame;
  ControlHost host;
  IWebBrowser2* browser = nullptr;
  auto* completions = new Completions;
  completions->AddRef();
  DWORD cookie = 0;
  if (!frame.Create(nullptr, RECT{0, 0, 800, 600}, 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE) ||
      FAILED(host.Create(CLSID_WebBrowser, frame.Handle(), RECT{0, 0, 800, 600}, 10)) ||
      FAILED(host.Query(&browser)) ||
      FAILED(host.Advise(IID_OF(DWebBrowserEvents2), completions, &cookie))) {
    std::fprintf(stderr, "no web view\n");
    return 1;
  }

  std::printf("%-6s %14s %16s %16s %8s\n", "page", "host ms", "view via host", "view from file",
              "ratio");
  for (size_t size : {size_t{1024}, size_t{1024 * 1024}}) {
    const std::string url = "tamtest://size?n=" + std::to_string(size);
    const std::string file = home.path() + "/page-" + std::to_string(size) + ".html";
    std::ofstream(file) << std::string(size, 'x');
    const std::string fileUrl = "file://" + file;
    HostMs(url, 3, size);  // warm up
    ViewMs(browser, completions, url, 2);
    ViewMs(browser, completions, fileUrl, 2);
    const double hostMs = HostMs(url, rounds, size);
    const double viaHost = ViewMs(browser, completions, url, rounds);
    const double fromFile = ViewMs(browser, completions, fileUrl, rounds);
    std::printf("%-6s %14.3f %16.3f %16.3f %8.2f\n", size == 1024 ? "1 KB" : "1 MB", hostMs,
                viaHost, fromFile, viaHost / fromFile);
  }

  browser->Release();
  host.Destroy();
  completions->Release();
  frame.DestroyWindow();
  CoUninitialize();
  return 0;
}
