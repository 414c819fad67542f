/*
 * Lets a file's registered drop handler receive files, either from a list or from real drags.
 * CreateDropHandler finds, makes and loads the handler; its result goes to DropFiles, which plays
 * a whole drag by itself, or to DropWindow, which registers a dialog as drop target. In the window
 * each call passes through ReportingTarget, which forwards it and prints the effect of a drop. The
 * caller keeps its own reference to the handler throughout.
 */
#include "platform/shell/host/drop_window.h"

#include "platform/base/unicode.h"
#include "platform/com/com.h"
#include "platform/shell/host/handler_registry.h"
#include "platform/shell/persist_file.h"
#include "platform/shell/shell_extensions.h"
#include "platform/ui/clipboard_formats.h"
#include "platform/ui/dialog.h"
#include "platform/ui/drag_drop.h"
#include "platform/ui/memory_data_object.h"

namespace shellhost {

namespace {

constexpr DWORD kAllEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
constexpr int kNameId = 100;
constexpr int kHintId = 101;

// Hands every call to the handler and writes what each drop came to.
class ReportingTarget final : public IDropTarget {
 public:
  // Holds a reference of its own, given back in the destructor, so the handler outlives the
  // window's use of it.
  ReportingTarget(IDropTarget* handler, FILE* out) : handler_(handler), out_(out) {
    handler_->AddRef();
  }
  ~ReportingTarget() { handler_->Release(); }

  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = iid == IID_IUnknown || iid == IID_OF(IDropTarget) ? this : nullptr;
    if (!*ppv) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override { return --refs_; }  // the window's: it lives on the stack

  HRESULT DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override {
    return handler_->DragEnter(data, keys, point, effect);
  }
  HRESULT DragOver(DWORD keys, POINTL point, DWORD* effect) override {
    return handler_->DragOver(keys, point, effect);
  }
  HRESULT DragLeave() override { return handler_->DragLeave(); }
  HRESULT Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override {
    const HRESULT hr = handler_->Drop(data, keys, point, effect);
    // The effect is read only when Drop succeeded; a failed drop is reported as "none". The flush
    // lets a reader of the output see the line while the window is still open.
    std::fprintf(out_, "dropped %s\n", EffectName(SUCCEEDED(hr) ? *effect : DROPEFFECT_NONE));
    std::fflush(out_);
    return hr;
  }

 private:
  IDropTarget* handler_;
  FILE* out_;
  ULONG refs_ = 1;
};

class DropDialog final : public Dialog {
 public:
  // Takes no reference: the target must outlive the dialog. DropWindow ensures this by declaring
  // the target before the window.
  DropDialog(const DialogTemplate* tmpl, IDropTarget* target) : Dialog(tmpl), target_(target) {}

 protected:
  BOOL OnInitDialog() override {
    Dialog::OnInitDialog();
    // Registration needs a window handle, which exists by the time the dialog is initialised.
    RegisterDragDrop(Handle(), target_);
    return TRUE;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Revoked before the base class handles the message, while the handle still names the window
    // that was registered.
    if (message == WM_DESTROY) RevokeDragDrop(Handle());
    return Dialog::WindowProc(message, wParam, lParam);
  }

 private:
  IDropTarget* target_;
};

// "/home/a/list.txt" gives "list.txt"; a path without a slash is returned whole.
std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// With several bits set the first match wins, so copy and move together print "move".
const char* EffectName(DWORD effect) {
  if (effect & DROPEFFECT_MOVE) return "move";
  if (effect & DROPEFFECT_COPY) return "copy";
  if (effect & DROPEFFECT_LINK) return "link";
  return "none";
}

IDropTarget* CreateDropHandler(const std::string& target, std::string* why) {
  const std::optional<CLSID> clsid = HandlerFor(target, kDropHandlerKey);
  if (!clsid) {
    *why = "no drop handler is registered for " + target;
    return nullptr;
  }
  // Checked before CoCreateInstance, which would load the handler's code into this process.
  if (!IsInstalledHandler(*clsid, why)) return nullptr;
  IPersistFile* file = nullptr;
  if (FAILED(CoCreateInstance(*clsid, nullptr, CLSCTX_INPROC_SERVER, IID_OF(IPersistFile),
                              reinterpret_cast<void**>(&file))) ||
      !file) {
    *why = "the drop handler " + GuidToString(*clsid) + " cannot be made";
    return nullptr;
  }
  IDropTarget* handler = nullptr;
  const std::u16string name = Utf8ToUtf16(target);
  // The order matters: the drop interface is asked for only after the file was loaded, so a
  // returned handler already knows its target.
  if (FAILED(file->Load(name.c_str(), 0)) ||
      FAILED(file->QueryInterface(IID_OF(IDropTarget), reinterpret_cast<void**>(&handler))))
    handler = nullptr;
  // The handler has its own reference from QueryInterface and survives this release; the caller
  // must release it. If a step failed, this gives up the only reference taken here.
  file->Release();
  if (!handler) *why = "the drop handler " + GuidToString(*clsid) + " does not take " + target;
  return handler;
}

HRESULT DropFiles(IDropTarget* handler, const std::vector<std::string>& files, DWORD* effect) {
  IDataObject* data = MemoryDataObject::Make({{CF_HDROP, DropFilesBytes(files)}});
  const POINTL point{0, 0};
  DWORD answer = kAllEffects;
  handler->DragEnter(data, 0, point, &answer);
  // The effect goes in as what is offered and comes out as what the handler chose, so the full
  // offer is restored before each call. DragEnter's answer is not used; the one from DragOver
  // decides whether to drop.
  answer = kAllEffects;
  handler->DragOver(0, point, &answer);
  *effect = kAllEffects;
  // Stays the result when the handler refuses the drag. It then gets DragLeave in place of Drop,
  // so each DragEnter is closed by exactly one of the two.
  HRESULT hr = E_FAIL;
  if (answer == DROPEFFECT_NONE) {
    handler->DragLeave();
    *effect = DROPEFFECT_NONE;
  } else {
    hr = handler->Drop(data, 0, point, effect);
  }
  data->Release();
  return hr;
}

// Blocks in the modal loop until the dialog closes. The template and the reporting target live on
// this stack frame, which is enough because the window is gone before they are.
int DropWindow(IDropTarget* handler, const std::string& target, FILE* out) {
  const DialogTemplate tmpl{
      "Drop on " + NameOf(target),
      220,
      86,
      {{DialogItem::Static, kNameId, NameOf(target), 10, 10, 200, 12},
       {DialogItem::Static, kHintId,
        "Drop files, folders or links here: they are added to the categories of this file.", 10,
        28, 200, 24},
       {DialogItem::DefPushButton, IDCANCEL, "Close", 160, 62, 50, 14}}};
  ReportingTarget reporting(handler, out);
  DropDialog window(&tmpl, &reporting);
  return static_cast<int>(window.DoModal(nullptr));
}

}  // namespace shellhost
