// A client of the database server for the server's tests. Reads commands from standard input, one
// a line, and answers each with one line on standard output:
//   open <name>  creates the session set (local server), opens a session and names it: the
//                status in hex
//   names        the names of the open sessions, sorted, joined by ','
//   name         the own session's GetName: "<status> <name>"
// With the server object (made by the first of these; <cat> is "root" or a category's GUID):
//   create <cat> <name>   a new named subcategory of <cat>: its GUID, or the status
//   link <cat> <child>    AddSubcat; forget <cat> <child>: ForgetSubcat; rename <cat> <name>
//   addobj <cat>          a new stored object in <cat> (not the root): its GUID, or the status
//   delobj <cat> <obj>    ForgetObject; file <cat> <obj>: AddObject
//   renames <cat> <prefix>  renames <cat> to "<prefix>-1", "<prefix>-2", ... until a rename
//                         fails (the server went away): "<renames that succeeded> <status>"
//   prop <obj> <prop>     tells the root's event reflector that a property of <obj> changed
//   listen                advises a sink (on a thread of its own) on the root's four connection
//                         points; heard: how many events it heard so far
// The end of input (or "quit") releases everything and ends the process with 0.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "Common/tests/event_sink.h"
#include "curator/interfaces/Category.h"
#include "curator/interfaces/CategoryEvents.h"
#include "curator/interfaces/Curator.h"
#include "curator/interfaces/CuratorIds.h"
#include "curator/interfaces/Sessions.h"
#include "platform/com/connectionpoints.h"
#include "store/interfaces/PelItem.h"
#include "platform/base/taskmem.h"
#include "platform/com/com.h"

namespace {

std::string Hex(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(static_cast<DWORD>(hr)));
  return text;
}

void Answer(const std::string& line) { std::cout << line << std::endl; }

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < line.size()) {
    size_t end = line.find(' ', at);
    if (end == std::string::npos) end = line.size();
    if (end > at) words.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

// The server object and the categories the commands name.
class Categories {
 public:
  ~Categories() {
    for (auto& [point, cookie] : advised_) {
      point->Unadvise(cookie);
      point->Release();
    }
    if (curator_) curator_->Release();
  }

  // The category (one reference) or NULL, with the status in *hr.
  ICategory* Find(const std::string& name, HRESULT* hr) {
    if (!curator_) {
      *hr = CoCreateInstance(CLSID_Curator, nullptr, CLSCTX_LOCAL_SERVER, IID_OF(ICurator),
                             reinterpret_cast<void**>(&curator_));
      if (FAILED(*hr)) return nullptr;
    }
    ICategory* category = nullptr;
    if (name == "root") {
      *hr = curator_->GetRootCategory(&category);
    } else {
      GUID id{};
      *hr = ParseGuid(name, id) ? curator_->GetCategoryIDed(id, &category) : E_INVALIDARG;
    }
    return SUCCEEDED(*hr) ? category : nullptr;
  }

  HRESULT Listen() {
    HRESULT hr = S_OK;
    ICategory* root = Find("root", &hr);
    if (!root) return hr;
    if (!sink_) sink_ = std::make_unique<eventtest::SinkApartment>();
    IConnectionPointContainer* container = nullptr;
    hr = root->QueryInterface(IID_OF(IConnectionPointContainer),
                              reinterpret_cast<void**>(&container));
    root->Release();
    if (FAILED(hr)) return hr;
    for (const IID& iid : {IID_OF(ICategoryTreeEvents), IID_OF(ICategoryObjectEvents),
                           IID_OF(ICuratorEvents), IID_OF(IObjectPropEvents)}) {
      IConnectionPoint* point = nullptr;
      DWORD cookie = 0;
      hr = container->FindConnectionPoint(iid, &point);
      if (SUCCEEDED(hr)) hr = point->Advise(sink_->Proxy(), &cookie);
      if (FAILED(hr)) {
        if (point) point->Release();
        break;
      }
      advised_.emplace_back(point, cookie);
    }
    container->Release();
    return hr;
  }

  size_t Heard() const { return sink_ ? sink_->Sink().Count() : 0; }

 private:
  ICurator* curator_ = nullptr;
  std::unique_ptr<eventtest::SinkApartment> sink_;
  std::vector<std::pair<IConnectionPoint*, DWORD>> advised_;
};

GUID GuidOf(const std::string& text) {
  GUID id{};
  return ParseGuid(text, id) ? id : GUID_NULL;
}

// Runs one category command; the answer line.
std::string RunCategoryCommand(Categories& categories, const std::vector<std::string>& w) {
  const std::string& verb = w[0];
  if (verb == "listen") return Hex(categories.Listen());
  if (verb == "heard") return std::to_string(categories.Heard());
  if (w.size() < 2) return "unknown";
  HRESULT hr = S_OK;
  if (verb == "prop") {
    if (w.size() < 3) return "unknown";
    ICategory* root = categories.Find("root", &hr);
    IEventReflector* reflector = nullptr;
    if (root) {
      hr = root->QueryInterface(IID_OF(IEventReflector), reinterpret_cast<void**>(&reflector));
      root->Release();
    }
    if (reflector) {
      hr = reflector->PropChanged(GuidOf(w[1]), GuidOf(w[2]));
      reflector->Release();
    }
    return Hex(hr);
  }
  ICategory* category = categories.Find(w[1], &hr);
  if (!category) return Hex(hr);
  std::string answer;
  if (verb == "create" && w.size() >= 3) {
    ICategory* child = nullptr;
    hr = category->CreateSubcat(&child);
    GUID id{};
    if (SUCCEEDED(hr)) hr = child->SetName(w[2].c_str());
    if (SUCCEEDED(hr)) hr = child->GetID(&id);
    if (child) child->Release();
    answer = SUCCEEDED(hr) ? GuidToString(id) : Hex(hr);
  } else if (verb == "addobj") {
    // A stored object made in the category, the way clients make them.
    IPelItem* item = nullptr;
    GUID id = GUID_NULL;
    hr = CoCreateInstance(CLSID_PelItem, nullptr, CLSCTX_INPROC_SERVER, IID_OF(IPelItem),
                          reinterpret_cast<void**>(&item));
    if (SUCCEEDED(hr)) hr = item->CreateInCategory(GuidOf(w[1] == "root" ? "" : w[1]), &id);
    if (item) item->Release();
    answer = SUCCEEDED(hr) ? GuidToString(id) : Hex(hr);
  } else if (verb == "renames" && w.size() >= 3) {
    long done = 0;
    while (SUCCEEDED(hr = category->SetName((w[2] + "-" + std::to_string(done + 1)).c_str())))
      ++done;
    answer = std::to_string(done) + " " + Hex(hr);
  } else if (w.size() >= 3) {
    if (verb == "link") hr = category->AddSubcat(GuidOf(w[2]));
    else if (verb == "forget") hr = category->ForgetSubcat(GuidOf(w[2]));
    else if (verb == "rename") hr = category->SetName(w[2].c_str());
    else if (verb == "delobj") hr = category->ForgetObject(GuidOf(w[2]));
    else if (verb == "file") hr = category->AddObject(GuidOf(w[2]));
    else hr = E_INVALIDARG;
    answer = Hex(hr);
  } else {
    answer = "unknown";
  }
  category->Release();
  return answer;
}

}  // namespace

int main() {
  if (FAILED(CoInitialize(nullptr))) return 2;
  ISessionSet* set = nullptr;
  ISession* session = nullptr;
  auto categories = std::make_unique<Categories>();
  std::string line;
  while (std::getline(std::cin, line) && line != "quit") {
    if (line.rfind("open ", 0) == 0) {
      HRESULT hr = CoCreateInstance(CLSID_CuratorSessionSet, nullptr, CLSCTX_LOCAL_SERVER,
                                    IID_OF(ISessionSet), reinterpret_cast<void**>(&set));
      if (SUCCEEDED(hr)) hr = set->OpenSession(0, &session);
      if (SUCCEEDED(hr)) hr = session->SetName(line.substr(5).c_str());
      Answer(Hex(hr));
    } else if (line == "names") {
      std::vector<std::string> names;
      ISessionEnum* sessions = nullptr;
      if (set && SUCCEEDED(set->ListSessions(&sessions))) {
        while (sessions->HasMore() == S_OK) {
          ISession* next = nullptr;
          if (FAILED(sessions->GetNext(&next)) || !next) break;
          char* name = nullptr;
          if (SUCCEEDED(next->GetName(&name)) && name) names.push_back(name);
          CoTaskMemFree(name);
          next->Release();
        }
        sessions->Release();
      }
      std::sort(names.begin(), names.end());
      std::string joined;
      for (const std::string& n : names) joined += (joined.empty() ? "" : ",") + n;
      Answer(joined);
    } else if (line == "name") {
      char* name = nullptr;
      HRESULT hr = session ? session->GetName(&name) : E_POINTER;
      Answer(Hex(hr) + " " + (name ? name : ""));
      CoTaskMemFree(name);
    } else if (!line.empty()) {
      Answer(RunCategoryCommand(*categories, Words(line)));
    } else {
      Answer("unknown");
    }
  }
  categories.reset();
  if (session) session->Release();
  if (set) set->Release();
  CoUninitialize();
  return 0;
}
