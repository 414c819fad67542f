// A component library that takes part in population, for the tests of the population driver.
// Built several times over with PROBE_NAME, PROBE_MASK and the exports it has:
//   PellinRegisterInfo   answers PROBE_MASK (not exported with PROBE_NO_INFO)
//   PellinRegister       (not exported with PROBE_NO_REGISTER) appends "<name>" to the
//                        environment variable PROBE_CALLS, with "+flag" when the file that
//                        PROBE_FLAG_FILE names exists, makes a subcategory of the server's root
//                        named "<name> <n>" (the n-th call), and answers the next number of the
//                        comma-separated list PROBE_ANSWERS_<name> (0 when it is used up).
// Loading the library appends "<name>" to PROBE_LOADED. The state lives in the process's
// environment, since the library is unloaded between calls.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "curator/interfaces/Category.h"
#include "curator/interfaces/Curator.h"
#include "curator/interfaces/CuratorIds.h"
#include "platform/com/com.h"

namespace {

[[maybe_unused]] void Append(const char* variable, const std::string& word) {
  const char* now = std::getenv(variable);
  std::string value = now && *now ? std::string(now) + "," + word : word;
  setenv(variable, value.c_str(), 1);
}

// The first number of the list in the variable, taken off it; 0 when it is empty.
[[maybe_unused]] LONG TakeAnswer(const std::string& variable) {
  const char* now = std::getenv(variable.c_str());
  if (!now || !*now) return 0;
  const std::string list = now;
  const size_t comma = list.find(',');
  const LONG answer = std::strtol(list.substr(0, comma).c_str(), nullptr, 0);
  setenv(variable.c_str(), comma == std::string::npos ? "" : list.substr(comma + 1).c_str(), 1);
  return answer;
}

[[maybe_unused]] int CallCount() {
  const char* calls = std::getenv("PROBE_CALLS");
  int count = 0;
  const std::string name = PROBE_NAME;
  for (std::string list = calls ? calls : ""; !list.empty();) {
    const size_t comma = list.find(',');
    const std::string word = list.substr(0, comma);
    if (word.rfind(name, 0) == 0 && (word.size() == name.size() || word[name.size()] == '+'))
      ++count;
    list = comma == std::string::npos ? "" : list.substr(comma + 1);
  }
  return count;
}

// A subcategory of the root named after the call, made through the server.
[[maybe_unused]] void MarkInDatabase(int call) {
  ICurator* server = nullptr;
  if (FAILED(CoCreateInstance(CLSID_Curator, nullptr, CLSCTX_LOCAL_SERVER, IID_OF(ICurator),
                              reinterpret_cast<void**>(&server))))
    return;
  ICategory* root = nullptr;
  if (SUCCEEDED(server->GetRootCategory(&root)) && root) {
    ICategory* made = nullptr;
    if (SUCCEEDED(root->CreateSubcat(&made)) && made) {
      made->SetName((std::string(PROBE_NAME) + " " + std::to_string(call)).c_str());
      made->Release();
    }
    root->Release();
  }
  server->Release();
}

struct Loaded {
  Loaded() { Append("PROBE_LOADED", PROBE_NAME); }
} loaded;

}  // namespace

#ifndef PROBE_NO_INFO
TAMSEL_EXPORT LONG PellinRegisterInfo() { return PROBE_MASK; }
#endif

#ifndef PROBE_NO_REGISTER
TAMSEL_EXPORT LONG PellinRegister() {
  const int call = CallCount() + 1;
  const char* flag = std::getenv("PROBE_FLAG_FILE");
  const bool flagged = flag && access(flag, F_OK) == 0;
  Append("PROBE_CALLS", std::string(PROBE_NAME) + (flagged ? "+flag" : ""));
  MarkInDatabase(call);
  return TakeAnswer(std::string("PROBE_ANSWERS_") + PROBE_NAME);
}
#endif
