// Page capture next to wget: a page with 100 images and a style sheet served on the loopback
// address is captured into a clipping folder by the web envelope (the page fetched, its links
// rewritten, every source fetched and written beside it) and by `wget --page-requisites
// --convert-links` in the same run. Prints the median of several rounds of each and their ratio.
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Common/RegistryKey.h"
#include "bench/bench_support.h"
#include "client/DownloadAgent.h"
#include "envelopes/Envelopes/WebEnvelope.h"
#include "platform/base/files.h"
#include "testsupport/local_http_server.h"

extern char** environ;

namespace {

using bench::Median;

constexpr int kSources = 100;
constexpr int kRounds = 7;

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// The number of files below a folder.
size_t FilesBelow(const std::string& folder) {
  size_t n = 0;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    if (it->is_regular_file(error)) ++n;
  return n;
}

void Serve(tamsel::testing::LocalServer& server) {
  std::string page =
      "<html><head><title>Bench</title>\n"
      "<link rel=\"stylesheet\" href=\"style.css\">\n</head><body>\n";
  const std::string image(4096, 'x');
  for (int i = 0; i < kSources; ++i) {
    const std::string name = "img/picture" + std::to_string(i) + ".png";
    page += "<p>Picture " + std::to_string(i) + " <img src=\"" + name + "\"></p>\n";
    server.Set("/site/" + name, tamsel::testing::Ok(image));
  }
  page += "</body></html>\n";
  server.Set("/site/page.html", tamsel::testing::Ok(page));
  server.Set("/site/style.css", tamsel::testing::Ok("body { color: black; }"));
}

// One capture by the web envelope into a new clipping folder; false when it failed.
bool CaptureOnce(const std::string& url) {
  DownloadAgent agent;
  std::unique_ptr<InternetFile> body = agent.OpenUrl(url, false);
  if (!body) return false;
  std::string page;
  char chunk[65536];
  for (size_t n; (n = body->Read(chunk, sizeof chunk)) > 0;) page.append(chunk, n);
  auto* envelope = new WebEnvelope(nullptr);
  IUnknown* identity = envelope->NonDelegatingUnknown();
  identity->AddRef();
  envelope->SetSourceUrl(url.c_str());
  envelope->SetLinkOnly(FALSE);
  envelope->SetRootLookupURI("internal:WEBCLIP_ROOTURI");
  const HRESULT hr = envelope->CreatePageFile(page.c_str(), "index.htm", TRUE);
  identity->Release();
  return hr == S_OK;
}

// One run of wget into a new folder; false when it failed.
bool WgetOnce(const std::string& url, const std::string& folder) {
  std::vector<std::string> args = {
      "wget", "-q", "-e", "robots=off", "--page-requisites", "--convert-links", "-P", folder, url};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "wget", nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main() {
  bench::PrivateHome home;
  if (!home.ok() || CoInitialize(nullptr) != S_OK) return 1;
  {
    RegistryKey clippings;
    clippings.CreatePath("HKEY_CURRENT_USER:Software\\Orvale\\Curator\\ObjectStores\\Web clippings",
                         KEY_ALL_ACCESS);
    clippings.SetString("Path", home.path() + "/Clips");
  }
  tamsel::testing::LocalServer server;
  Serve(server);
  const std::string url = server.Url("/site/page.html");

  std::vector<double> ours, theirs;
  for (int round = 0; round < kRounds; ++round) {
    Clock::time_point start = Clock::now();
    if (!CaptureOnce(url)) {
      std::fprintf(stderr, "the capture failed\n");
      return 1;
    }
    ours.push_back(Milliseconds(Clock::now() - start));
    start = Clock::now();
    if (!WgetOnce(url, home.path() + "/wget-" + std::to_string(round))) {
      std::fprintf(stderr, "wget failed (is it installed?)\n");
      return 1;
    }
    theirs.push_back(Milliseconds(Clock::now() - start));
  }
  const double a = Median(ours);
  const double b = Median(theirs);
  std::printf("page with %d sources, median of %d rounds\n", kSources + 1, kRounds);
  std::printf("  files kept: envelope %zu, wget %zu\n", FilesBelow(home.path() + "/Clips/Bench"),
              FilesBelow(home.path() + "/wget-0"));
  std::printf("  web envelope capture       %8.1f ms\n", a);
  std::printf("  wget --page-requisites     %8.1f ms\n", b);
  std::printf("  ratio (envelope / wget)    %8.2f\n", a / b);
  CoUninitialize();
  return 0;
}
