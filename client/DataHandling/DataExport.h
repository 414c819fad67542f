// DataExport::DataSource: the data object a component hands to the desktop when the user drags or
// copies objects and categories out of it (the browser's caption, the picker, the side bar, the
// file-manager extensions). It carries the entry list of DataFormats and, besides, free file
// paths and texts; it offers only the formats its contents can give, renders each when asked,
// and runs the drag with its own drop source.
//
// Made with new and held through FacePtr: the data object it hands out (GetDataObject) holds a
// reference on it, so it stays while the clipboard or a drag holds that object.
//
// What other desktop programs get, through the MIME forms of the user-interface layer
// (docs/ui/clipboard-formats.md): the file URLs of CF_HDROP as text/uri-list (objects' files, the
// free paths, and for categories a ".category" file written to a transfer folder of the user's
// runtime folder), the URL and CF_TEXT as text/plain, and every format under its own MIME type.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Common/COM/Face.h"
#include "Common/COM/RefCounted.h"
#include "client/DataHandling/DataFormats.h"
#include "curator/interfaces/Category.h"
#include "platform/com/module/com_object.h"

namespace DataExport {

class SourceDataObject;

// The drop source of a data source's drags: the feedback effect set before a drag is shown once,
// at the first feedback, whatever the target reports; then the effect the target reports.
// Escape cancels the drag; releasing the buttons drops.
class DropSource final : public ComObject<IDropSource> {
 public:
  // A new drop source with one reference.
  static DropSource* Make();

  void SetPendingFeedback(DWORD effect) { pending_ = effect; }
  // The effect the last feedback showed.
  DWORD ShownEffect() const { return shown_; }

  HRESULT QueryContinueDrag(BOOL escapePressed, DWORD keyState) override;
  HRESULT GiveFeedback(DWORD effect) override;

 private:
  DropSource() = default;
  ~DropSource() override = default;

  DWORD pending_ = DROPEFFECT_NONE;
  DWORD shown_ = DROPEFFECT_NONE;
};

class DataSource : public RefCounted, public DataFormats {
 public:
  DataSource();
  ~DataSource() override;

  // DataFormats::Reset, then the paths, texts, offers and cached data are emptied.
  void Reset() override;

  // An object entry for every object of the category (in the category's order). An exception is
  // reported and ends the walk.
  void AddCategoryObjects(ICategory* category);
  // A category entry for every GUID of the list, in its order.
  void AddCategoryList(IGuidList* categories);

  // Paths and texts (URLs) the owner adds besides the entries, before the transfer starts.
  void AddPath(std::string path) { paths_.push_back(std::move(path)); }
  void AddText(std::string text) { texts_.push_back(std::move(text)); }

  // Decides which formats to offer, from what the entries, paths and texts can give now, and
  // offers them for rendering on request: "Pellin.IdBag" (objects or categories),
  // "Pellin.ObjectSet" (objects), "Pellin.CategorySet" (categories), "FileGroupDescriptor" and
  // "FileContents" (categories that open), CF_HDROP (files: the locations of the entries that
  // have one, the paths, the categories' files), "Shell IDList Array" (files that exist),
  // "UniformResourceLocator" (a URL of the index of wrapped webs for an entry, else a text),
  // CF_TEXT (a text). The entries must not change afterwards.
  void OfferFormats();
  // Copy, move and link when anything is offered; none otherwise.
  DWORD AllowedEffects() const { return allowed_; }
  // The formats offered and cached, in order.
  std::vector<UINT> OfferedFormats() const;

  // Keeps the bytes under the format, given to every reader as they are (replacing what the
  // format held).
  void CacheData(UINT clipboardFormat, std::string bytes);
  // "Preferred DropEffect": the effect in a 4-byte block.
  void SetPreferredDropEffect(DWORD effect);
  // "Orvale Drag Context": the flags, ORed with those offered already when merge is set.
  void SetDragContext(DWORD flags, bool merge);
  // The "Orvale Drag Context" of a data object; 0 when it has none.
  DWORD GetDragContext(IDataObject* data) const;

  // Offers the formats, sets the preferred effect to link and ORs 1 into the drag context, then
  // runs the drag with the allowed effects and the given drop source (the data source's own when
  // none: its first feedback shows initialFeedback when that is not 0). The drop effect; none
  // when the drag was cancelled or failed.
  DWORD StartDrag(DWORD initialFeedback, IDropSource* dropSource = nullptr);

  // Offers the formats and puts the data object on the clipboard, which holds it from then on
  // (and with it this source). The clipboard's answer; E_UNEXPECTED after an exception.
  HRESULT CopyToClipboard();

  // Renders an offered format on the medium the request allows: a memory block when it may,
  // else a stream at position 0; the request's and the medium's tymed say which. False (the
  // medium empty) for a format that is not offered or gives nothing.
  bool OnRenderData(FORMATETC* request, STGMEDIUM* medium);

  // The data object that answers for this source (one reference for the caller); the same one
  // while any holder keeps it.
  IDataObject* GetDataObject();
  DropSource* OwnDropSource() const { return dropSource_.p; }

 private:
  friend class SourceDataObject;
  // What OfferFormats found: the renderers give exactly this.
  struct CategoryFile {
    std::string name;
    std::string contents;
  };
  struct Offered {
    std::vector<std::string> files;
    std::vector<std::string> itemIdLists;
    std::string url;
    std::string text;
    std::vector<CategoryFile> categoryFiles;
    size_t categoryEntries = 0;
  };
  struct CacheEntry {
    UINT format;
    std::optional<std::string> bytes;  // none: rendered on request
  };

  void OfferFormat(UINT clipboardFormat);
  const CacheEntry* Find(UINT clipboardFormat) const;
  std::optional<std::string> Render(LONG kind, LONG index);
  std::string GuidListOf(LONG kind) const;
  // The categories' files, written to a transfer folder of their own on first use after the
  // formats were offered; the paths of those written.
  std::vector<std::string> WrittenCategoryFiles();
  void RemoveCategoryFiles();

  std::vector<std::string> paths_;
  std::vector<std::string> texts_;
  DWORD allowed_ = DROPEFFECT_NONE;
  Offered offer_;
  std::vector<CacheEntry> cache_;
  std::string transferFolder_;
  std::vector<std::string> writtenFiles_;
  size_t foldersMade_ = 0;
  Face<DropSource> dropSource_;
  SourceDataObject* dataObject_ = nullptr;  // while one lives
};

}  // namespace DataExport
