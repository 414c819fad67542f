/*
 * Turns a data object or the clipboard's content into import entries by choosing a format and
 * handing its bytes to the matching reader. MakeObjects takes category and object sets first, and
 * otherwise tries the format table until an entry appears. ImportFormat records the choice in
 * chosen_ and reads the bytes, and ImportCurrentFormat dispatches on that index. Id lists are
 * checked against the database before they become entries. While the running count is above zero,
 * Reset does nothing and a further import is refused.
 */
#include "client/DataHandling/DataImport.h"

#include "Common/ClientExceptions.h"
#include "Common/ReportMacros.h"
#include "client/DataHandling/TransferBytes.h"
#include "platform/ui/clipboard.h"
#include "platform/web/url_cache.h"
#include "store/interfaces/PelItem.h"

namespace {

// The system's code for a clipboard that cannot be opened.
constexpr uint32_t kClipboardCannotBeOpened = 1418;

DownloadAgent::Limits TitleReading() {
  DownloadAgent::Limits limits;
  // 1 << 20 is 1048576 bytes; the other limits keep their defaults.
  limits.maxBytes = DataImport::kTitleReadLimit;
  return limits;
}

}  // namespace

DataImport::DataImport() : downloads(TitleReading()) {
  downloads.cacheLookup = [](const std::string& url) {
    return UrlCacheEntryFile(url).value_or(std::string());
  };
}

DataImport::~DataImport() = default;

void DataImport::Reset() {
  if (Running()) {
    REPORT_TRACE("DataImport::Reset: an import runs; its entries are kept.");
    return;
  }
  DataFormats::Reset();
  services_ = PelServices();
  folderOptions = FolderOptions();
  chosen_ = -1;
  // These sets remember what one import has already taken; left filled, they would carry over into
  // the next import.
  foldersSeen_.clear();
  filesTaken_.clear();
  shortcutsFollowed_.clear();
}

void DataImport::ShowProgress() {
  if (showProgress && !dialog_.HasWindow()) dialog_.Create(owner);
}

void DataImport::CloseProgress() { dialog_.Close(); }

HRESULT DataImport::MakeObjects(IDataObject* data) {
  if (Running()) return E_PENDING;
  // Held locally because handlers run by the message pump may destroy this object; after that only
  // this token may be read, no member.
  const std::shared_ptr<const bool> alive = dialog_.LifeToken();
  try {
    // Scoped to the try block, so the count has already dropped again when a handler below runs.
    Run run(*this);
    HRESULT result = S_OK;
    const bool categories = HasCategorySet(data);
    const bool objects = HasObjectSet(data);
    if (categories || objects) {
      if (categories) result = ImportFormat(data, IndexOfKind(kCategorySet));
      if (objects) result = ImportFormat(data, IndexOfKind(kObjectSet));
      return result;
    }
    // Each round resumes after the kind tried last. The result of ImportFormat is ignored on
    // purpose: a format that fails or yields no entry just gives way to the next one offered.
    LONG previous = -1;
    do {
      const LONG index = ChooseNextFormat(data, previous);
      if (index < 0) break;
      previous = Formats()[static_cast<size_t>(index)].kind;
      ImportFormat(data, index);
    } while (!HasObjectEntry() && !HasCategoryEntry());
    return S_OK;
  } catch (const ImportAbandoned&) {
    return E_ABORT;
  } catch (const StopImportingException&) {
    // What was made until the abort stays in the entries and is handed on.
    return *alive ? S_OK : E_ABORT;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught making objects from an IDataObject.");
    // Touches the dialog, a member, so it needs the token's answer first.
    if (*alive) CloseProgress();
  }
  return *alive ? E_UNEXPECTED : E_ABORT;
}

HRESULT DataImport::MakeObjectsFromClipboard() {
  if (Running()) return E_PENDING;
  IDataObject* data = nullptr;
  const HRESULT hr = OleGetClipboard(&data);
  if (FAILED(hr)) {
    REPORT_HRESULT(hr);
    return HRESULT_FROM_WIN32(kClipboardCannotBeOpened);
  }
  if (!data) return S_FALSE;
  // MakeObjects turns its exceptions into results, so the Release below is reached after a failed
  // import too.
  const HRESULT result = MakeObjects(data);
  data->Release();
  return result;
}

bool DataImport::CanPasteFromClipboard() const {
  IDataObject* data = nullptr;
  if (OleGetClipboard(&data) != S_OK || !data) return false;
  const bool readable = CanImport(data);
  data->Release();
  return readable;
}

LONG DataImport::IndexOfKind(LONG kind) const {
  for (size_t i = 0; i < Formats().size(); ++i)
    if (Formats()[i].kind == kind) return static_cast<LONG>(i);
  return -1;
}

LONG DataImport::ChooseNextFormat(IDataObject* data, LONG previous) const {
  const std::vector<Format>& formats = Formats();
  size_t at = 0;
  // Formats are identified by kind here and by position in the result. If the previous kind sits
  // at position 2, the search starts at 3; if it is not in the table, the start lies past the end
  // and the answer is -1.
  if (previous >= 0) {
    while (at < formats.size() && formats[at].kind != previous) ++at;
    ++at;
  }
  for (; at < formats.size(); ++at) {
    // IsAvailable asks for any medium; ReadFormat takes memory blocks and streams alike.
    if (IsAvailable(data, formats[at].clipboardFormat)) return static_cast<LONG>(at);
  }
  return -1;
}

HRESULT DataImport::ImportFormat(IDataObject* data, LONG index) {
  if (index < 0 || static_cast<size_t>(index) >= Formats().size()) return E_INVALIDARG;
  // Set before reading, since ImportCurrentFormat takes the kind from it; it stays set when the
  // read fails.
  chosen_ = index;
  try {
    std::string bytes;
    // An offered format that cannot be read counts as empty, not as an error, so MakeObjects moves
    // on to the next.
    if (!ReadFormat(data, Formats()[static_cast<size_t>(index)].clipboardFormat, &bytes))
      return S_OK;
    return ImportCurrentFormat(bytes);
  } catch (const ImportAbandoned&) {
    throw;
  } catch (const StopImportingException&) {
    throw;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught processing an IDataObject into objects.");
  }
  return E_UNEXPECTED;
}

HRESULT DataImport::ImportCurrentFormat(const std::string& bytes) {
  if (chosen_ < 0) return E_UNEXPECTED;
  switch (Formats()[static_cast<size_t>(chosen_)].kind) {
    case kCategorySet:
      return ReadGuidList(bytes, DataEntry::kCategory);
    case kObjectSet:
      return ReadGuidList(bytes, DataEntry::kObject);
    case kIdBag:
      // A bag does not say what its ids are, so no kind is demanded of them.
      return ReadGuidList(bytes, DataEntry::kUnknown);
    case kFileDrop:
      ImportDroppedFiles(bytes);
      return S_OK;
    case kHtmlFormat:
    case kTextHtml:
      ImportHtmlFormat(bytes);
      return S_OK;
    case kUrl:
      ImportUrlFormat(bytes);
      return S_OK;
    case kNetscapeBookmark:
      ImportBookmarkFormat(bytes);
      return S_OK;
    case kText:
      ImportTextFormat(bytes);
      return S_OK;
    default:
      return S_OK;
  }
}

HRESULT DataImport::ReadGuidList(const std::string& bytes, LONG entryKind) {
  const std::optional<std::vector<GUID>> ids = TransferBytes::ReadGuidList(bytes);
  // A malformed list is refused before the first entry is added, so it leaves no partial result.
  if (!ids) {
    REPORT_FAILURE("DataImport::ReadGuidList: a list of %lu bytes does not hold what it counts.",
                   static_cast<unsigned long>(bytes.size()));
    return E_UNEXPECTED;
  }
  // Only what this database holds as the kind the list says it is (a bag's ids as either; they
  // stay of unknown kind).
  for (const GUID& id : *ids) {
    const LONG kind = StoredKindOf(id);
    // For example, an object's id in a category set is dropped because the kinds differ, while the
    // same id in a bag passes.
    if (kind == DataEntry::kUnknown || (entryKind != DataEntry::kUnknown && kind != entryKind)) {
      REPORT_FAILURE("DataImport::ReadGuidList: %s is no %s of this database; it is left out.",
                     GuidToString(id).c_str(),
                     entryKind == DataEntry::kCategory ? "category"
                     : entryKind == DataEntry::kObject ? "object"
                                                       : "object or category");
      continue;
    }
    // Stores the list's kind, not the one found, so a bag's id stays kUnknown until it is added to
    // a category.
    AddEntry(id, entryKind);
  }
  return S_OK;
}

LONG DataImport::StoredKindOf(const GUID& id) {
  if (id == GUID_NULL) return DataEntry::kUnknown;
  Face<ICurator> server = services_.GetCurator();
  if (!server.p) return DataEntry::kUnknown;
  // Categories are asked first; only an id that is none costs the creation of an item and an
  // attempt to open it.
  Face<ICategory> category;
  if (SUCCEEDED(server->GetCategoryIDed(id, &category.p)) && category.p)
    return DataEntry::kCategory;
  category.p = nullptr;
  Face<IPelItem> object;
  if (FAILED(CoCreateInstance(CLSID_PelItem, nullptr, CLSCTX_INPROC_SERVER, IID_OF(IPelItem),
                              reinterpret_cast<void**>(&object.p))) ||
      !object.p) {
    object.p = nullptr;
    return DataEntry::kUnknown;
  }
  return SUCCEEDED(object->Open(id)) ? DataEntry::kObject : DataEntry::kUnknown;
}
