#include "platform/ui/clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <algorithm>

#include "platform/ui/memory_data_object.h"
#include "platform/ui/mime_bridge.h"
#include "platform/ui/ui_application.h"

namespace {

QClipboard* Clipboard() {
  if (!EnsureUiApplication() || !IsUiThread()) return nullptr;
  return QApplication::clipboard();
}

const DataObjectMime* OwnContents(QClipboard* clipboard) {
  return dynamic_cast<const DataObjectMime*>(clipboard->mimeData());
}

}  // namespace

HRESULT OleSetClipboard(IDataObject* data) {
  QClipboard* clipboard = Clipboard();
  if (!clipboard) return CLIPBRD_E_CANT_OPEN;
  if (!data) {
    if (clipboard->ownsClipboard()) clipboard->clear();
    return S_OK;
  }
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
  if (OleGetClipboard(&data) != S_OK || !data) return FALSE;
  const std::vector<CLIPFORMAT> formats = ListDataFormats(data);
  data->Release();
  return std::find(formats.begin(), formats.end(), format) != formats.end() ? TRUE : FALSE;
}
