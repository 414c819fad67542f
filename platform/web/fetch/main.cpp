// tamsel-fetch: fetches one URL through the pluggable-protocol host, without a window, as the
// program itself (so command URLs run), and prints what came back.
//
//   tamsel-fetch [--head] [--file] [--time-limit MS] URL
//
// Without options the page's bytes go to standard output. --head prints the MIME type the
// handler reported and the status (0x%08X) on two lines instead. --file asks the handler for a
// cache file and prints its name instead of the bytes. --time-limit sets the request's limit in
// milliseconds (30000 by default).
//
// Exit codes: 0 the page came; 1 the command line is wrong; 2 the request failed (the reason goes
// to standard error; an error page the handler sent with its failure goes to standard output).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/com/com.h"
#include "platform/web/protocol_request.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: tamsel-fetch [--head] [--file] [--time-limit MS] URL\n");
  return 1;
}

const char* Reason(HRESULT status) {
  switch (status) {
    case INET_E_UNKNOWN_PROTOCOL:
      return "no handler is registered for the URL's scheme";
    case REGDB_E_CLASSNOTREG:
    case CO_E_DLLNOTFOUND:
    case CO_E_ERRORINDLL:
      return "the scheme's handler cannot be loaded";
    case INET_E_CONNECTION_TIMEOUT:
      return "the handler did not answer within the time limit";
    case E_ACCESSDENIED:
      return "the URL is a command the caller may not run";
    default:
      return "the handler failed";
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool head = false;
  bool file = false;
  ProtocolOptions options;
  const char* url = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--head") == 0) {
      head = true;
    } else if (std::strcmp(argv[i], "--file") == 0) {
      file = true;
    } else if (std::strcmp(argv[i], "--time-limit") == 0 && i + 1 < argc) {
      char* end = nullptr;
      unsigned long ms = std::strtoul(argv[++i], &end, 10);
      if (*end != '\0' || ms == 0 || ms > 0x7FFFFFFF) return Usage();
      options.timeLimitMs = static_cast<DWORD>(ms);
    } else if (argv[i][0] == '-' || url) {
      return Usage();
    } else {
      url = argv[i];
    }
  }
  if (!url) return Usage();
  options.needFile = file;

  if (FAILED(CoInitialize(nullptr))) {
    std::fprintf(stderr, "tamsel-fetch: the component runtime does not start\n");
    return 2;
  }
  ProtocolResult result = FetchProtocolUrl(url, RequestInitiator::Program(), options);
  CoUninitialize();

  const unsigned status = static_cast<unsigned>(result.status);
  if (head) {
    std::printf("%s\n0x%08X\n", result.mimeType.c_str(), status);
  } else if (SUCCEEDED(result.status) && file) {
    if (result.cacheFile.empty()) {
      std::fprintf(stderr, "tamsel-fetch: %s: the handler kept no file\n", url);
      return 2;
    }
    std::printf("%s\n", result.cacheFile.c_str());
  } else if (SUCCEEDED(result.status) || !file) {
    std::fwrite(result.bytes.data(), 1, result.bytes.size(), stdout);
  }
  if (FAILED(result.status)) {
    std::fprintf(stderr, "tamsel-fetch: %s: %s (0x%08X)\n", url, Reason(result.status), status);
    return 2;
  }
  return std::fflush(stdout) == 0 ? 0 : 2;
}
