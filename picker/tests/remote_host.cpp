// A host of the picker in another process, as the tests start it: it reaches a picker that the
// test's process hands out under the class id given, advises an action sink of its own and
// drives the picker through IArkChooser and IArkChooserSelection, one command a line:
//   connect           -> the HRESULT of reaching the picker and advising the sink
//   select <id>       -> SelectCategory(id, TRUE)
//   heard             -> the last action heard: "selected <id>", or "(nothing)"
//   mark <id>         -> SetMarked(bag of id, 0)
//   marked            -> the ids of GetSelected, joined by commas
//   options           -> GetOptions: a b (hex) and c
//   quit              -> "bye", and the program ends
#include <cstdio>
#include <iostream>
#include <string>

#include "client/ActionManager/ActionInterfaces.h"
#include "picker/interfaces/ArkChooser.h"
#include "platform/com/com.h"
#include "platform/com/connectionpoints.h"
#include "platform/com/module/com_object.h"

namespace {

std::string Hex(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(static_cast<DWORD>(hr)));
  return text;
}

std::string IdsOf(IIdBag* bag) {
  std::string text;
  IObjectEnum* ids = nullptr;
  if (!bag || FAILED(bag->ListGuids(&ids)) || !ids) return text;
  GUID id;
  while (ids->GetNext(&id) == S_OK) text += (text.empty() ? "" : ",") + GuidToString(id);
  ids->Release();
  return text;
}

class Sink final : public ComObject<IActionNotify> {
 public:
  HRESULT Notify(IUnknown* selection, GUID action, IUnknown*) override {
    IIdBag* bag = nullptr;
    if (selection &&
        SUCCEEDED(selection->QueryInterface(IID_OF(IIdBag), reinterpret_cast<void**>(&bag)))) {
      last = (action == ActionID_SelectionChanged ? "selected " : "action ") + IdsOf(bag);
      bag->Release();
    }
    return S_OK;
  }
  HRESULT Drop(IUnknown*, IUnknown*, DWORD, DWORD* effectOut) override {
    if (effectOut) *effectOut = 0;
    return PEL_S_NOTHANDLED;
  }
  std::string last = "(nothing)";
};

void Answer(const std::string& text) {
  std::printf("%s\n", text.c_str());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || FAILED(CoInitialize(nullptr))) return 2;
  GUID handOut{};
  if (!ParseGuid(argv[1], handOut)) return 2;
  IArkChooser* chooser = nullptr;
  IArkChooserSelection* selection = nullptr;
  Sink* sink = new Sink;
  sink->AddRef();
  std::string line;
  while (std::getline(std::cin, line)) {
    const std::string verb = line.substr(0, line.find(' '));
    const std::string rest = line.size() > verb.size() ? line.substr(verb.size() + 1) : "";
    GUID id{};
    ParseGuid(rest, id);
    if (verb == "connect") {
      HRESULT hr = CoCreateInstance(handOut, nullptr, CLSCTX_LOCAL_SERVER, IID_OF(IArkChooser),
                                    reinterpret_cast<void**>(&chooser));
      if (SUCCEEDED(hr))
        hr = chooser->QueryInterface(IID_OF(IArkChooserSelection),
                                     reinterpret_cast<void**>(&selection));
      IConnectionPointContainer* container = nullptr;
      IConnectionPoint* point = nullptr;
      if (SUCCEEDED(hr))
        hr = chooser->QueryInterface(IID_OF(IConnectionPointContainer),
                                     reinterpret_cast<void**>(&container));
      if (SUCCEEDED(hr)) hr = container->FindConnectionPoint(IID_OF(IActionNotify), &point);
      DWORD cookie = 0;
      if (SUCCEEDED(hr)) hr = point->Advise(static_cast<IActionNotify*>(sink), &cookie);
      if (point) point->Release();
      if (container) container->Release();
      Answer(Hex(hr));
    } else if (verb == "select" && chooser) {
      Answer(Hex(chooser->SelectCategory(id, TRUE)));
    } else if (verb == "heard") {
      Answer(sink->last);
    } else if (verb == "mark" && selection) {
      IIdBag* bag = nullptr;
      HRESULT hr = CoCreateInstance(CLSID_IdBag, nullptr, CLSCTX_INPROC_SERVER, IID_OF(IIdBag),
                                    reinterpret_cast<void**>(&bag));
      if (SUCCEEDED(hr)) bag->Insert(id);
      if (SUCCEEDED(hr)) hr = selection->SetMarked(bag, 0);
      if (bag) bag->Release();
      Answer(Hex(hr));
    } else if (verb == "marked" && selection) {
      IIdBag* bag = nullptr;
      selection->GetSelected(&bag);
      Answer(IdsOf(bag));
      if (bag) bag->Release();
    } else if (verb == "options" && chooser) {
      ArkChooserOptions options{};
      chooser->GetOptions(&options);
      char text[64];
      std::snprintf(text, sizeof text, "%08x %08x %d", static_cast<unsigned>(options.a),
                    static_cast<unsigned>(options.b), static_cast<int>(options.c));
      Answer(text);
    } else if (verb == "quit") {
      break;
    } else {
      Answer("unknown");
    }
  }
  if (selection) selection->Release();
  if (chooser) chooser->Release();
  sink->Release();
  Answer("bye");
  CoUninitialize();
  return 0;
}
