/*
 * Gives transfers their shared view of clipboard formats and of the indexes that tie objects to
 * paths. The constructor registers the formats and pairs each with a kind; the queries then
 * translate a kind through FormatOf and ask the data object through IsAvailable or ReadFormat.
 * GetDropEffect builds on the same queries to choose an effect. Lookups of locations go through
 * PathIndex and UriIndex, which attach their index at first use and again after Reset.
 */
#include "client/DataHandling/DataFormats.h"

#include "Common/PathText.h"
#include "Common/ReportMacros.h"
#include "client/DataHandling/TransferBytes.h"
#include "client/PelServices.h"
#include "platform/shell/shell_links.h"
#include "platform/ui/clipboard_formats.h"
#include "platform/ui/memory_data_object.h"
#include "store/interfaces/CoreKinds.h"

namespace {

constexpr DWORD kMemory = TYMED_HGLOBAL;
constexpr DWORD kMemoryOrStream = TYMED_HGLOBAL | TYMED_ISTREAM;
// Used only to ask whether a format exists. It is wider than the memory block or stream that
// ReadFormat takes, so a format found available may still fail to be read.
constexpr DWORD kAnyMedium = TYMED_HGLOBAL | TYMED_FILE | TYMED_ISTREAM | TYMED_ISTORAGE;

struct TableRow {
  LONG kind;
  const char* name;  // NULL for a standard format
  CLIPFORMAT standard;
  DWORD media;
};

// The rows stand in order of preference, not of kind: kUrl is 7 but comes fourth. A kind must
// therefore be looked up through FormatOf and not used as an index.
constexpr TableRow kTable[] = {
    {DataFormats::kCategorySet, "Pellin.CategorySet", 0, kMemoryOrStream},
    {DataFormats::kObjectSet, "Pellin.ObjectSet", 0, kMemoryOrStream},
    {DataFormats::kIdBag, "Pellin.IdBag", 0, kMemoryOrStream},
    {DataFormats::kUrl, "UniformResourceLocator", 0, kMemory},
    {DataFormats::kNetscapeBookmark, "Netscape Bookmark", 0, kMemory},
    {DataFormats::kHtmlFormat, "HTML Format", 0, kMemory},
    {DataFormats::kTextHtml, "text/html", 0, kMemory},
    {DataFormats::kFileDrop, nullptr, CF_HDROP, kMemory},
    {DataFormats::kShellIdList, "Shell IDList Array", 0, kMemory},
    {DataFormats::kFileName, "FileName", 0, kMemory},
    {DataFormats::kFileContents, "FileContents", 0, kMemoryOrStream},
    {DataFormats::kFileGroupDescriptor, "FileGroupDescriptor", 0, kMemoryOrStream},
    {DataFormats::kText, nullptr, CF_TEXT, kMemoryOrStream},
};

}  // namespace

DataFormats::DataFormats() {
  for (const TableRow& row : kTable) {
    // Registering the same name again gives the same number, so separate instances, and programs
    // sharing the clipboard, agree on it.
    const UINT format = row.name ? RegisterClipboardFormat(row.name) : row.standard;
    formats_.push_back(Format{row.kind, format, row.media});
  }
  // These two stay outside the table, so KindOf answers -1 for them.
  dragContext_ = RegisterClipboardFormat("Orvale Drag Context");
  preferredDropEffect_ = RegisterClipboardFormat("Preferred DropEffect");
}

DataFormats::~DataFormats() = default;

void DataFormats::Reset() {
  // Fresh, unbound faces replace the old ones, so the next lookup attaches again. The format table
  // is kept, as it does not depend on the transfer.
  webs_ = MappedWebs();
  pathIndex_ = StringToGuidMapFace();
  uriIndex_ = StringToGuidMapFace();
  entries_.clear();
  owner = nullptr;
  showProgress = true;
}

UINT DataFormats::FormatOf(LONG kind) const {
  for (const Format& format : formats_)
    if (format.kind == kind) return format.clipboardFormat;
  return 0;
}

LONG DataFormats::KindOf(UINT clipboardFormat) const {
  // The test for 0 keeps a row whose registration failed, and so holds 0, from matching "no
  // format".
  for (const Format& format : formats_)
    if (clipboardFormat != 0 && format.clipboardFormat == clipboardFormat) return format.kind;
  return -1;
}

bool DataFormats::IsAvailable(IDataObject* data, UINT clipboardFormat) {
  // CLIPFORMAT has 16 bits, so a larger number would be cut by the cast and ask for another
  // format: 0x10001 would become 1, which is CF_TEXT.
  if (!data || clipboardFormat == 0 || clipboardFormat > 0xFFFF) return false;
  FORMATETC query{static_cast<CLIPFORMAT>(clipboardFormat), nullptr, DVASPECT_CONTENT, -1,
                  kAnyMedium};
  // S_FALSE is a success code too, so only S_OK counts as a yes.
  return data->QueryGetData(&query) == S_OK;
}

bool DataFormats::HasCategorySet(IDataObject* data) const {
  return IsAvailable(data, FormatOf(kCategorySet));
}

bool DataFormats::HasObjectSet(IDataObject* data) const {
  return IsAvailable(data, FormatOf(kObjectSet));
}

bool DataFormats::HasFiles(IDataObject* data) const {
  return IsAvailable(data, FormatOf(kFileDrop));
}

bool DataFormats::HasHtmlOrText(IDataObject* data) const {
  return IsAvailable(data, FormatOf(kHtmlFormat)) || IsAvailable(data, FormatOf(kText));
}

bool DataFormats::HasUrl(IDataObject* data) const {
  return IsAvailable(data, FormatOf(kUrl)) || IsAvailable(data, FormatOf(kNetscapeBookmark));
}

bool DataFormats::ReadFormat(IDataObject* data, UINT clipboardFormat, std::string* bytes) {
  if (clipboardFormat == 0 || clipboardFormat > 0xFFFF) return false;
  return ReadDataFormat(data, static_cast<CLIPFORMAT>(clipboardFormat), bytes);
}

std::optional<std::vector<GUID>> DataFormats::ReadIds(IDataObject* data, LONG kind) const {
  // Only these three kinds carry a plain GUID list; the bytes of another kind must not reach
  // ReadGuidList.
  if (kind != kCategorySet && kind != kObjectSet && kind != kIdBag) return std::nullopt;
  std::string bytes;
  if (!ReadFormat(data, FormatOf(kind), &bytes)) return std::nullopt;
  return TransferBytes::ReadGuidList(bytes);
}

// On entry *allowed must hold the effects the source permits, since it is only narrowed here. With
// copy, move and link permitted, files leave copy and link and get link; text leaves all three and
// gets copy.
bool DataFormats::GetDropEffect(IDataObject* data, DWORD* effect, DWORD* allowed) const {
  if (!data || !effect || !allowed) return false;
  auto offers = [&](LONG kind) { return IsAvailable(data, FormatOf(kind)); };
  DWORD proposed = DROPEFFECT_NONE;
  bool files = false;
  // The first group that matches decides, so data offering both text and files is treated as text.
  if (offers(kIdBag) || offers(kHtmlFormat) || offers(kText)) {
    proposed = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
  } else if (offers(kFileDrop)) {
    // Files are kept by their paths: linked, or copied where the source offers no link, never
    // moved (a source honouring a move would take the file away from its path).
    proposed = DROPEFFECT_LINK | DROPEFFECT_COPY;
    files = true;
  } else if (offers(kUrl) || offers(kNetscapeBookmark)) {
    proposed = DROPEFFECT_COPY | DROPEFFECT_LINK;
  }
  *allowed &= proposed;
  if (files && (*allowed & DROPEFFECT_LINK)) {
    *effect = DROPEFFECT_LINK;
    return true;
  }
  *effect = (*allowed & DROPEFFECT_COPY)   ? DROPEFFECT_COPY
            : (*allowed & DROPEFFECT_MOVE) ? DROPEFFECT_MOVE
            : (*allowed & DROPEFFECT_LINK) ? DROPEFFECT_LINK
                                           : DROPEFFECT_NONE;
  return true;
}

DWORD DataFormats::EffectForKeyState(DWORD allowed, DWORD defaultEffect, DWORD keyState) {
  const bool control = (keyState & MK_CONTROL) != 0;
  const bool shift = (keyState & MK_SHIFT) != 0;
  // A combination that is not allowed falls through to the next test: Ctrl and Shift with only
  // copy and move allowed give copy, because Ctrl is tested before Shift.
  if (control && shift && (allowed & DROPEFFECT_LINK)) return DROPEFFECT_LINK;
  if (control && (allowed & DROPEFFECT_COPY)) return DROPEFFECT_COPY;
  if (shift && (allowed & DROPEFFECT_MOVE)) return DROPEFFECT_MOVE;
  return defaultEffect;
}

bool DataFormats::HasObjectEntry() const {
  // The first object entry settles the answer; later ones are not looked at, even when its GUID is
  // GUID_NULL.
  for (const DataEntry& entry : entries_)
    if (entry.kind == DataEntry::kObject) return entry.id != GUID_NULL;
  return false;
}

bool DataFormats::HasCategoryEntry() const {
  for (const DataEntry& entry : entries_)
    if (entry.kind == DataEntry::kCategory) return entry.id != GUID_NULL;
  return false;
}

IIdBag* DataFormats::CollectIds(LONG kind) const {
  IIdBag* bag = PelServices::CoCreateA<IIdBag>(CLSID_IdBag);
  if (!bag) return nullptr;
  for (const DataEntry& entry : entries_) {
    if (kind != 0 && entry.kind != kind) continue;
    const HRESULT hr = bag->Insert(entry.id);
    // A failed insertion is reported and the walk goes on, so the bag returned may lack some of
    // the GUIDs.
    if (FAILED(hr)) REPORT_HRESULT(hr);
  }
  return bag;
}

StringToGuidMapFace& DataFormats::PathIndex() {
  // Attaching may fail, so callers test IsBound again; a face still unbound is tried anew at the
  // next call.
  if (!pathIndex_.IsBound()) pathIndex_.Attach(guid(ArkID_UNCToObjMap));
  return pathIndex_;
}

StringToGuidMapFace& DataFormats::UriIndex() {
  if (!uriIndex_.IsBound()) uriIndex_.Attach(guid(ArkID_URIToObjMap));
  return uriIndex_;
}

std::string DataFormats::GetLocationOf(const GUID& object) {
  if (PathIndex().IsBound()) {
    StringEnumFace names = PathIndex().ListNames(object);
    std::string name;
    while (names.Next(name)) {
      if (name.empty()) continue;
      // A plain path is returned as the index holds it, without a check that the file exists.
      if (!PathText::IsUrl(name)) return name;
      // A URL that gives no local path is passed over and the next name is tried.
      if (const std::string path = PathText::FromUrl(name); !path.empty()) return path;
    }
  }
  if (UriIndex().IsBound()) {
    StringEnumFace names = UriIndex().ListNames(object);
    std::string name;
    // Names here count only as URLs: one that FromUrl cannot turn into a path is skipped, where
    // the path index would accept a plain path.
    while (names.Next(name))
      if (const std::string path = PathText::FromUrl(name); !path.empty()) return path;
  }
  return {};
}

GUID DataFormats::FindObjectByPath(std::string_view path) {
  if (path.empty() || !PathIndex().IsBound()) return GUID_NULL;
  // The index is asked for the form UniversalPath gives, not for the caller's spelling.
  return PathIndex().FindFirst(PathText::UniversalPath(path).c_str());
}

std::string DataFormats::ResolveShortcut(const std::string& path) const {
  return ResolveShellLink(path);
}

void DataFormats::TraceFormat(const char* prefix, UINT clipboardFormat) {
  char name[260] = {};
  // Standard formats such as CF_TEXT have no registered name, so they are traced by number,
  // CF_TEXT as 1.
  if (GetClipboardFormatName(clipboardFormat, name, sizeof name) > 0)
    REPORT_TRACE("%s%s", prefix ? prefix : "", name);
  else
    REPORT_TRACE("%s%d", prefix ? prefix : "", static_cast<int>(clipboardFormat));
}
