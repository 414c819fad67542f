// Data objects as Qt's MIME data and back (the mapping of clipboard_formats.h).
#pragma once

#include <QMimeData>
#include <vector>

#include "platform/ui/data_object.h"

// The formats of a data object as MIME data, rendered only when a reader asks for one: every
// format under its own MIME type, and the desktop forms. Holds a reference on the data object.
class DataObjectMime final : public QMimeData {
 public:
  explicit DataObjectMime(IDataObject* data);
  ~DataObjectMime() override;

  // The data object (no reference added).
  IDataObject* Source() const { return data_; }
  QStringList formats() const override;
  bool hasFormat(const QString& mimeType) const override;

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

 private:
  IDataObject* data_;
  std::vector<CLIPFORMAT> formats_;
};

// A data object for MIME data: the original one (a reference added) when it came from this
// process's DataObjectMime, otherwise a MemoryDataObject with the formats read now. NULL for NULL.
IDataObject* DataObjectOfMime(const QMimeData* mime);

// MIME data holding every form of a data object, rendered now (what stays on the clipboard after
// OleFlushClipboard).
QMimeData* RenderedMimeOf(IDataObject* data);
