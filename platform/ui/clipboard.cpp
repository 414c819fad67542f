/*
 * Maps the OLE clipboard calls onto QClipboard. A data object goes out wrapped in a
 * DataObjectMime, and finding that wrapper again is how flushing and the ownership test recognise
 * this process's own contents. One helper hands out the clipboard, or null off the user-interface
 * thread. Change listeners sit in one static list shared by adding, removing and window
 * destruction.
 */
#include "platform/ui/clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QWidget>
#include <algorithm>

#include "platform/ui/memory_data_object.h"
#include "platform/ui/mime_bridge.h"
#include "platform/ui/ui_application.h"
#include "platform/ui/window.h"
#include "platform/ui/window_api.h"

namespace {

QClipboard* Clipboard() {
  if (!EnsureUiApplication() || !IsUiThread()) return nullptr;
  return QApplication::clipboard();
}

// The cast gives null both for MIME data of another class and for no data.
const DataObjectMime* OwnContents(QClipboard* clipboard) {
  return dynamic_cast<const DataObjectMime*>(clipboard->mimeData());
}

// The windows told of clipboard changes, each with the connection that tells it.
std::vector<std::pair<HWND, QMetaObject::Connection>>& Listeners() {
  static std::vector<std::pair<HWND, QMetaObject::Connection>> listeners;
  return listeners;
}

}  // namespace

HRESULT OleSetClipboard(IDataObject* data) {
  QClipboard* clipboard = Clipboard();
  if (!clipboard) return CLIPBRD_E_CANT_OPEN;
  if (!data) {
    if (clipboard->ownsClipboard()) clipboard->clear();
    return S_OK;
  }
  // QClipboard takes ownership of the wrapper and deletes it when the contents are replaced.
  clipboard->setMimeData(new DataObjectMime(data));
  return S_OK;
}

HRESULT OleGetClipboard(IDataObject** data) {
  if (!data) return E_POINTER;
  *data = nullptr;
  QClipboard* clipboard = Clipboard();
  if (!clipboard) return CLIPBRD_E_CANT_OPEN;
  const QMimeData* mime = clipboard->mimeData();
  if (!mime || mime->formats().isEmpty()) return S_FALSE;
  *data = DataObjectOfMime(mime);
  return *data ? S_OK : E_OUTOFMEMORY;
}

HRESULT OleFlushClipboard() {
  QClipboard* clipboard = Clipboard();
  if (!clipboard) return CLIPBRD_E_CANT_OPEN;
  const DataObjectMime* own = OwnContents(clipboard);
  if (!own) return S_OK;
  // The argument is evaluated first, so the source is rendered while the old wrapper, which
  // setMimeData replaces, still exists.
  clipboard->setMimeData(RenderedMimeOf(own->Source()));
  return S_OK;
}

HRESULT OleIsCurrentClipboard(IDataObject* data) {
  QClipboard* clipboard = Clipboard();
  if (!clipboard || !data) return S_FALSE;
  const DataObjectMime* own = OwnContents(clipboard);
  return own && own->Source() == data ? S_OK : S_FALSE;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  IDataObject* data = nullptr;
  // An empty clipboard gives S_FALSE, so success has to be compared with S_OK exactly.
  if (OleGetClipboard(&data) != S_OK || !data) return FALSE;
  const std::vector<CLIPFORMAT> formats = ListDataFormats(data);
  data->Release();
  return std::find(formats.begin(), formats.end(), format) != formats.end() ? TRUE : FALSE;
}

BOOL AddClipboardFormatListener(HWND hwnd) {
  QClipboard* clipboard = Clipboard();
  Window* window = Window::FromHandle(hwnd);
  if (!clipboard || !window || !window->Widget()) return FALSE;
  auto& listeners = Listeners();
  // One entry for a window means one message for a change, and a single connection for removal to
  // end.
  for (const auto& entry : listeners)
    if (entry.first == hwnd) return FALSE;
  // The connection ends with the window's widget, so a destroyed window hears nothing.
  QMetaObject::Connection connection =
      QObject::connect(clipboard, &QClipboard::dataChanged, window->Widget(), [hwnd] {
        if (IsWindow(hwnd)) ::SendMessage(hwnd, WM_CLIPBOARDUPDATE, 0, 0);
      });
  // Qt drops the connection with the widget but knows nothing of the list. A stale entry would
  // make a later window with the same handle look registered.
  QObject::connect(window->Widget(), &QObject::destroyed, [hwnd] {
    auto& all = Listeners();
    all.erase(std::remove_if(all.begin(), all.end(),
                             [hwnd](const auto& entry) { return entry.first == hwnd; }),
              all.end());
  });
  listeners.emplace_back(hwnd, connection);
  return TRUE;
}

BOOL RemoveClipboardFormatListener(HWND hwnd) {
  auto& listeners = Listeners();
  for (auto it = listeners.begin(); it != listeners.end(); ++it) {
    if (it->first != hwnd) continue;
    // Erasing the entry alone would leave the signal connected, because a Connection does not
    // disconnect when it is destroyed.
    QObject::disconnect(it->second);
    listeners.erase(it);
    return TRUE;
  }
  return FALSE;
}
