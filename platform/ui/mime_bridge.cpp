/*
 * Carries data between data objects and Qt's MIME data in both directions. DataObjectMime notes
 * the format list when it is made and reads bytes only in retrieveData, whereas RenderedMimeOf
 * reads everything at once and keeps no tie to the source. DataObjectOfMime unwraps a
 * DataObjectMime to its source and copies the bytes of other MIME data.
 */
#include "platform/ui/mime_bridge.h"

#include <algorithm>

#include "platform/ui/clipboard_formats.h"
#include "platform/ui/memory_data_object.h"

namespace {

// The formats a desktop form is made from.
std::vector<CLIPFORMAT> SourcesOf(const std::string& mime) {
  // Registering a name again gives the same id, so this can be asked on each call.
  const CLIPFORMAT url = static_cast<CLIPFORMAT>(RegisterClipboardFormat(kUrlFormatName));
  const CLIPFORMAT html = static_cast<CLIPFORMAT>(RegisterClipboardFormat(kHtmlFormatName));
  if (mime == kMimeUriList || mime == kMimeCopiedFiles) return {CF_HDROP, url};
  if (mime == kMimeText) return {CF_TEXT, CF_UNICODETEXT, url};
  if (mime == kMimeHtml) return {html};
  return {};
}

// A format that cannot be read is left out, so the result may be shorter than the list asked for,
// or empty.
std::vector<std::pair<CLIPFORMAT, std::string>> Read(IDataObject* data,
                                                     const std::vector<CLIPFORMAT>& formats) {
  std::vector<std::pair<CLIPFORMAT, std::string>> read;
  for (CLIPFORMAT format : formats) {
    std::string bytes;
    if (ReadDataFormat(data, format, &bytes)) read.emplace_back(format, std::move(bytes));
  }
  return read;
}

}  // namespace

DataObjectMime::DataObjectMime(IDataObject* data) : data_(data) {
  if (data_) data_->AddRef();
  // Taken once: formats the object gains later are not offered.
  formats_ = ListDataFormats(data_);
}

DataObjectMime::~DataObjectMime() {
  if (data_) data_->Release();
}

QStringList DataObjectMime::formats() const {
  // The forms the listed formats give, named without reading anything.
  QStringList list;
  for (CLIPFORMAT format : formats_) {
    const std::string name = ClipboardFormatName(format);
    if (!name.empty()) list << QString::fromStdString(OwnMimeType(name));
  }
  for (const char* desktop : {kMimeUriList, kMimeCopiedFiles, kMimeText, kMimeHtml}) {
    const std::vector<CLIPFORMAT> sources = SourcesOf(desktop);
    // One listed source is enough. An object with only the url format offers the URI list, copied
    // files and text forms, but not HTML.
    const bool offered = std::any_of(sources.begin(), sources.end(), [&](CLIPFORMAT f) {
      return std::find(formats_.begin(), formats_.end(), f) != formats_.end();
    });
    if (offered) list << QString::fromLatin1(desktop);
  }
  list.removeDuplicates();
  return list;
}

bool DataObjectMime::hasFormat(const QString& mimeType) const {
  // Goes by the listed formats, so true does not promise that the read in retrieveData succeeds.
  return formats().contains(mimeType, Qt::CaseInsensitive);
}

QVariant DataObjectMime::retrieveData(const QString& mimeType, QMetaType) const {
  const std::string mime = mimeType.toStdString();
  std::vector<CLIPFORMAT> wanted;
  if (std::optional<std::string> name = FormatNameOfOwnMimeType(mime)) {
    for (CLIPFORMAT format : formats_)
      if (ClipboardFormatName(format) == *name) wanted.push_back(format);
  } else {
    for (CLIPFORMAT format : SourcesOf(mime))
      if (std::find(formats_.begin(), formats_.end(), format) != formats_.end())
        wanted.push_back(format);
  }
  // The formats read may give several forms; only the one asked for is returned, and an invalid
  // QVariant when it was not made.
  for (const auto& [form, bytes] : MimeFormsOf(Read(data_, wanted)))
    if (form == mime) return QByteArray::fromStdString(bytes);
  return QVariant();
}

IDataObject* DataObjectOfMime(const QMimeData* mime) {
  if (!mime) return nullptr;
  // Handing back the source keeps its formats unread until someone asks for them. The caller
  // releases the added reference.
  if (auto* own = dynamic_cast<const DataObjectMime*>(mime); own && own->Source()) {
    own->Source()->AddRef();
    return own->Source();
  }
  std::vector<std::pair<std::string, std::string>> forms;
  for (const QString& type : mime->formats())
    forms.emplace_back(type.toStdString(), mime->data(type).toStdString());
  return MemoryDataObject::Make(FormatsOfMimeForms(forms));
}

QMimeData* RenderedMimeOf(IDataObject* data) {
  auto* mime = new QMimeData;
  for (const auto& [form, bytes] : MimeFormsOf(Read(data, ListDataFormats(data))))
    mime->setData(QString::fromStdString(form), QByteArray::fromStdString(bytes));
  return mime;
}
