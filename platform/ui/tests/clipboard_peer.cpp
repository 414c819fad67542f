// A second process on the same display that reads the clipboard the way another program would
// (Qt's MIME data) and the way this system's other processes do (OleGetClipboard), and prints
// what it read, one line each: "<name> <bytes in hex>".
//
//   clipboard_peer <MIME type or format name>...
//
// A name of the form "format:<name>" is read through OleGetClipboard as that registered format;
// anything else is a MIME type read from Qt's clipboard.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <cstdio>
#include <string>

#include "platform/ui/clipboard.h"
#include "platform/ui/clipboard_formats.h"
#include "platform/ui/memory_data_object.h"
#include "platform/ui/ui_application.h"

namespace {

void Print(const std::string& name, const std::string& bytes) {
  std::printf("%s ", name.c_str());
  for (unsigned char c : bytes) std::printf("%02x", c);
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (!EnsureUiApplication()) return 2;
  IDataObject* data = nullptr;
  OleGetClipboard(&data);
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name.rfind("format:", 0) == 0) {
      std::string bytes;
      const std::string format = name.substr(7);
      const CLIPFORMAT cf = format == "CF_HDROP"
                                ? CF_HDROP
                                : static_cast<CLIPFORMAT>(RegisterClipboardFormat(format.c_str()));
      if (data && ReadDataFormat(data, cf, &bytes)) Print(name, bytes);
      continue;
    }
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (mime && mime->hasFormat(QString::fromStdString(name)))
      Print(name, mime->data(QString::fromStdString(name)).toStdString());
  }
  if (data) data->Release();
  std::fflush(stdout);
  return 0;
}
