/*
 * Turns a list of objects, categories, paths and texts into clipboard formats and hands them over
 * by drag or clipboard. OfferFormats takes a snapshot into offer_ and leaves an entry without
 * bytes in cache_ for each format it can give; StartDrag and CopyToClipboard call it before they
 * pass on the data object. When such a format is requested, OnRenderData finds the empty entry and
 * Render builds the bytes from the snapshot, or from the entry list for GUID lists. Category files
 * reach the disk only when CF_HDROP is rendered, and are removed at the next OfferFormats, Reset
 * or destruction.
 */
#include "client/DataHandling/DataExport.h"

#include <unistd.h>

#include <algorithm>

#include "Common/ReportMacros.h"
#include "client/ArkProfile.h"
#include "client/CategoryFace.h"
#include "client/DataHandling/CategoryFileName.h"
#include "client/DataHandling/SourceDataObject.h"
#include "client/DataHandling/TransferBytes.h"
#include "platform/base/files.h"
#include "platform/base/userdirs.h"
#include "platform/shell/item_id_lists.h"
#include "platform/storage/hglobal_streams.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/clipboard_formats.h"
#include "platform/ui/drag_drop.h"
#include "platform/ui/memory_data_object.h"

namespace DataExport {

namespace {

constexpr DWORD kAllEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;

// The stored form of a fresh profile of the category; nothing when it cannot be written.
std::optional<std::string> ProfileBytes(const GUID& category) {
  IStream* stream = nullptr;
  // TRUE ties the memory block to the stream, whose last Release frees it. The bytes must
  // therefore be copied out before that Release, and the block must not be freed here.
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)) || !stream) return std::nullopt;
  FacePtr<ArkProfile> profile(new ArkProfile(category));
  std::optional<std::string> bytes;
  HGLOBAL block = nullptr;
  if (profile->Store(stream) && SUCCEEDED(GetHGlobalFromStream(stream, &block))) {
    if (const void* data = GlobalLock(block)) {
      bytes.emplace(static_cast<const char*>(data), GlobalSize(block));
      GlobalUnlock(block);
    }
  }
  stream->Release();
  return bytes;
}

}  // namespace

DropSource* DropSource::Make() {
  auto* source = new DropSource;
  source->AddRef();
  return source;
}

HRESULT DropSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState) {
  if (escapePressed) return DRAGDROP_S_CANCEL;
  if (!(keyState & (MK_LBUTTON | MK_RBUTTON))) return DRAGDROP_S_DROP;
  return S_OK;
}

HRESULT DropSource::GiveFeedback(DWORD effect) {
  // The pending effect wins once and is then cleared: with link pending and a target that reports
  // copy, the first call records link and the second copy.
  shown_ = pending_ != DROPEFFECT_NONE ? pending_ : effect;
  pending_ = DROPEFFECT_NONE;
  return DRAGDROP_S_USEDEFAULTCURSORS;
}

DataSource::DataSource() { dropSource_.p = DropSource::Make(); }

DataSource::~DataSource() {
  // An exception leaving a destructor would end the process, so a failing cleanup stops at a
  // report.
  try {
    DataFormats::Reset();
    RemoveCategoryFiles();
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught destroying a DataExport::DataSource.");
  }
}

// dataObject_ is left alone: a data object already handed out stays the one GetDataObject returns
// while it lives.
void DataSource::Reset() {
  DataFormats::Reset();
  RemoveCategoryFiles();
  paths_.clear();
  texts_.clear();
  allowed_ = DROPEFFECT_NONE;
  offer_ = Offered();
  cache_.clear();
}

// Entries added before a failure stay in the list.
void DataSource::AddCategoryObjects(ICategory* category) {
  if (!category) return;
  try {
    Face<IObjectEnum> objects;
    if (FAILED(category->ListDecreed(&objects.p)) || !objects.p) return;
    GUID id = GUID_NULL;
    while (objects->HasMore() == S_OK && objects->GetNext(&id) == S_OK)
      AddEntry(id, DataEntry::kObject);
  } catch (...) {
    REPORT_CAUGHT(
        "An undescribed exception was caught adding a category's objects to the handled GUID "
        "list.");
  }
}

// Unlike AddCategoryObjects this catches nothing: an exception reaches the caller, and the entries
// added so far stay.
void DataSource::AddCategoryList(IGuidList* categories) {
  Face<IObjectEnum> ids;
  if (!categories || FAILED(categories->ListGuids(&ids.p)) || !ids.p) return;
  GUID id = GUID_NULL;
  while (ids->HasMore() == S_OK && ids->GetNext(&id) == S_OK) AddEntry(id, DataEntry::kCategory);
}

// The pointer leads into cache_, so it holds only until a format is offered, cached or erased.
const DataSource::CacheEntry* DataSource::Find(UINT clipboardFormat) const {
  for (const CacheEntry& entry : cache_)
    if (entry.format == clipboardFormat) return &entry;
  return nullptr;
}

std::vector<UINT> DataSource::OfferedFormats() const {
  std::vector<UINT> formats;
  for (const CacheEntry& entry : cache_) formats.push_back(entry.format);
  return formats;
}

void DataSource::OfferFormat(UINT clipboardFormat) {
  for (CacheEntry& entry : cache_)
    if (entry.format == clipboardFormat) {
      // Without bytes the format is rendered on request. It keeps its place in the order, and a
      // value cached under it before is lost.
      entry.bytes.reset();
      return;
    }
  cache_.push_back(CacheEntry{clipboardFormat, std::nullopt});
}

void DataSource::CacheData(UINT clipboardFormat, std::string bytes) {
  for (CacheEntry& entry : cache_)
    if (entry.format == clipboardFormat) {
      entry.bytes = std::move(bytes);
      return;
    }
  cache_.push_back(CacheEntry{clipboardFormat, std::move(bytes)});
}

void DataSource::OfferFormats() {
  // Files written for the previous offer go first. This also clears transferFolder_, without which
  // WrittenCategoryFiles would keep returning the old paths.
  RemoveCategoryFiles();
  offer_ = Offered();
  bool hasObject = false;
  bool hasCategory = false;
  for (const DataEntry& entry : Entries()) {
    if (entry.kind == DataEntry::kObject) hasObject = true;
    if (entry.kind == DataEntry::kCategory) {
      hasCategory = true;
      // Counted before the category is opened, so it can exceed the number of files: three
      // categories of which one does not open give 3 here and two categoryFiles.
      ++offer_.categoryEntries;
      CategoryFace category(guid(entry.id), nullptr);
      if (category.category.IsEmpty()) continue;  // one that does not open is left out
      if (std::optional<std::string> profile = ProfileBytes(entry.id))
        offer_.categoryFiles.push_back(
            CategoryFile{CategoryFileName(category.GetName()), std::move(*profile)});
      continue;
    }
    // Categories have already left the loop body, so an entry of unknown kind is looked up here
    // just like an object.
    if (const std::string location = GetLocationOf(entry.id); !location.empty())
      offer_.files.push_back(location);
    if (offer_.url.empty()) offer_.url = GetMappedPath(entry.id);
  }
  for (const std::string& path : paths_)
    if (!path.empty()) offer_.files.push_back(path);
  // A path that yields no item ID list is skipped, so positions in itemIdLists need not match
  // those in files.
  for (const std::string& file : offer_.files)
    if (std::optional<std::string> list = ItemIdListOfPath(file))
      offer_.itemIdLists.push_back(std::move(*list));
  for (const std::string& text : texts_)
    if (!text.empty()) {
      offer_.text = text;
      break;
    }
  // With no mapped URL the first non-empty text serves twice, as the URL and as CF_TEXT.
  if (offer_.url.empty()) offer_.url = offer_.text;

  // Old offers are dropped, as the new contents may not be able to give them. Entries with bytes,
  // such as the drag context, survive and stand ahead of formats newly added below.
  cache_.erase(std::remove_if(cache_.begin(), cache_.end(),
                              [](const CacheEntry& entry) { return !entry.bytes; }),
               cache_.end());
  if (hasObject || hasCategory) OfferFormat(FormatOf(kIdBag));
  if (hasObject) OfferFormat(FormatOf(kObjectSet));
  if (hasCategory) OfferFormat(FormatOf(kCategorySet));
  if (!offer_.categoryFiles.empty()) {
    OfferFormat(FormatOf(kFileGroupDescriptor));
    OfferFormat(FormatOf(kFileContents));
  }
  // Category files alone are enough to offer CF_HDROP, although none is on disk yet; rendering
  // writes them.
  if (!offer_.files.empty() || !offer_.categoryFiles.empty()) OfferFormat(FormatOf(kFileDrop));
  if (!offer_.itemIdLists.empty()) OfferFormat(FormatOf(kShellIdList));
  if (!offer_.url.empty()) OfferFormat(FormatOf(kUrl));
  if (!offer_.text.empty()) OfferFormat(FormatOf(kText));
  allowed_ = hasObject || hasCategory || !offer_.files.empty() || !offer_.url.empty()
                 ? kAllEffects
                 : DROPEFFECT_NONE;
}

void DataSource::SetPreferredDropEffect(DWORD effect) {
  CacheData(PreferredDropEffectFormat(), TransferBytes::Dword(effect));
}

DWORD DataSource::GetDragContext(IDataObject* data) const {
  std::string bytes;
  if (!ReadFormat(data, DragContextFormat(), &bytes)) return 0;
  return TransferBytes::ReadDword(bytes).value_or(0);
}

// Merging reads the present flags back through the source's own data object: 2 stored and 1 merged
// in gives 3, while without merge the 2 is replaced by 1.
void DataSource::SetDragContext(DWORD flags, bool merge) {
  if (merge) {
    Face<IDataObject> own;
    own.p = GetDataObject();
    flags |= GetDragContext(own.p);
  }
  CacheData(DragContextFormat(), TransferBytes::Dword(flags));
}

DWORD DataSource::StartDrag(DWORD initialFeedback, IDropSource* dropSource) {
  try {
    OfferFormats();
    IDropSource* source = dropSource ? dropSource : dropSource_.p;
    SetPreferredDropEffect(DROPEFFECT_LINK);
    SetDragContext(1, true);
    dropSource_->SetPendingFeedback(initialFeedback);
    Face<IDataObject> data;
    // This reference keeps the data object alive for the whole drag, as DoDragDrop returns only
    // when the drag has ended.
    data.p = GetDataObject();
    DWORD effect = DROPEFFECT_NONE;
    // Only a completed drop reports an effect; a cancelled drag and an error code both come back
    // as none.
    if (DoDragDrop(data.p, source, allowed_, &effect) != DRAGDROP_S_DROP) return DROPEFFECT_NONE;
    return effect;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught running a drag.");
  }
  return DROPEFFECT_NONE;
}

HRESULT DataSource::CopyToClipboard() {
  try {
    OfferFormats();
    Face<IDataObject> data;
    data.p = GetDataObject();
    return OleSetClipboard(data.p);
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught copying to the clipboard.");
  }
  return E_UNEXPECTED;
}

// dataObject_ is a plain pointer without a reference of its own. The data object holds a reference
// on this source, so counting it here would make a cycle that keeps both alive for good.
IDataObject* DataSource::GetDataObject() {
  if (dataObject_) {
    dataObject_->AddRef();
    return dataObject_;
  }
  dataObject_ = SourceDataObject::Make(this);
  return dataObject_;
}

bool DataSource::OnRenderData(FORMATETC* request, STGMEDIUM* medium) {
  if (!request || !medium) return false;
  TraceFormat("DataExport::DataSource::OnRenderData(): rendering ", request->cfFormat);
  // The medium is emptied before anything can fail, so an early return does not leave the caller
  // with stray values to release.
  medium->tymed = TYMED_NULL;
  medium->unused = nullptr;
  medium->pUnkForRelease = nullptr;
  // Memory wins when the request allows both: a mask of TYMED_HGLOBAL (1) and TYMED_ISTREAM (4), 5
  // in all, comes back as 1 after success.
  DWORD tymed = TYMED_NULL;
  if (request->tymed & TYMED_HGLOBAL)
    tymed = TYMED_HGLOBAL;
  else if (request->tymed & TYMED_ISTREAM)
    tymed = TYMED_ISTREAM;
  else
    return false;
  const CacheEntry* entry = Find(request->cfFormat);
  if (!entry || entry->bytes) return false;  // only what is offered for rendering
  try {
    std::optional<std::string> bytes = Render(KindOf(request->cfFormat), request->lindex);
    if (!bytes || !BytesToMedium(*bytes, tymed, medium)) return false;
    request->tymed = tymed;
    return true;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught rendering data for export.");
  }
  // Reached only after an exception; it frees whatever the medium had received by then.
  ReleaseStgMedium(medium);
  return false;
}

// Reads the live entry list, not the snapshot in offer_, which is why entries must stay unchanged
// once the formats are offered.
std::string DataSource::GuidListOf(LONG kind) const {
  std::vector<GUID> ids;
  for (const DataEntry& entry : Entries())
    if (kind == DataEntry::kUnknown || entry.kind == kind) ids.push_back(entry.id);
  return TransferBytes::GuidList(ids);
}

std::optional<std::string> DataSource::Render(LONG kind, LONG index) {
  switch (kind) {
    case kIdBag:
      return GuidListOf(DataEntry::kUnknown);
    case kObjectSet:
      return GuidListOf(DataEntry::kObject);
    case kCategorySet:
      return GuidListOf(DataEntry::kCategory);
    case kFileDrop: {
      std::vector<std::string> files = offer_.files;
      // WrittenCategoryFiles returns a copy, so moving its strings out leaves writtenFiles_ whole
      // for the later cleanup.
      for (std::string& file : WrittenCategoryFiles()) files.push_back(std::move(file));
      if (files.empty()) return std::nullopt;
      return DropFilesBytes(files, false);
    }
    case kShellIdList:
      return TransferBytes::ShellIdListArray(offer_.itemIdLists);
    case kUrl:
      return TransferBytes::Text(offer_.url);
    case kText:
      return TransferBytes::Text(offer_.text);
    case kFileGroupDescriptor: {
      std::vector<TransferBytes::VirtualFile> files;
      for (const CategoryFile& file : offer_.categoryFiles)
        files.push_back(TransferBytes::VirtualFile{file.name, file.contents.size()});
      return TransferBytes::FileGroupDescriptor(files, offer_.categoryEntries);
    }
    case kFileContents: {
      // The index of a descriptor of the group; -1 (a reader that names none) is the first.
      const size_t at = index < 0 ? 0 : static_cast<size_t>(index);
      // With two files, -1 and 0 give the first, 1 the second, and 2 nothing.
      if (at >= offer_.categoryFiles.size()) return std::nullopt;
      return offer_.categoryFiles[at].contents;
    }
    default:
      return std::nullopt;
  }
}

std::vector<std::string> DataSource::WrittenCategoryFiles() {
  // A set transferFolder_ means the writing has been done for this offer: later requests get the
  // same paths, and a file that failed is not tried again.
  if (offer_.categoryFiles.empty() || !transferFolder_.empty()) return writtenFiles_;
  transferFolder_ = RuntimeFolder() + "/transfer/" + guid().AsString();
  for (size_t i = 0; i < offer_.categoryFiles.size(); ++i) {
    // A folder per file, so that categories of the same name keep their own file.
    const std::string folder = transferFolder_ + "/" + std::to_string(i);
    const std::string path = folder + "/" + offer_.categoryFiles[i].name;
    // Counted before the folder is made, so that cleanup also reaches one whose creation or file
    // failed.
    foldersMade_ = i + 1;
    if (!CreateDirectories(folder, 0700) ||
        !WriteFileAtomically(path, offer_.categoryFiles[i].contents, 0600)) {
      REPORT_FAILURE("DataExport::DataSource: cannot write the category file %s.", path.c_str());
      continue;
    }
    writtenFiles_.push_back(path);
  }
  return writtenFiles_;
}

void DataSource::RemoveCategoryFiles() {
  // Files go before folders because rmdir removes only empty directories; the numbered folders
  // then go before their parent for the same reason.
  for (const std::string& file : writtenFiles_) unlink(file.c_str());
  writtenFiles_.clear();
  if (transferFolder_.empty()) return;
  for (size_t i = 0; i < foldersMade_; ++i)
    rmdir((transferFolder_ + "/" + std::to_string(i)).c_str());
  rmdir(transferFolder_.c_str());
  transferFolder_.clear();
  foldersMade_ = 0;
}

}  // namespace DataExport
