// DataFormats: the base of every transfer object (the data source of a copy or drag, the import
// of a drop or paste). It registers the system's clipboard formats in a table of thirteen kinds,
// keeps the list of transferred entries, and answers what every transfer asks: which formats a
// data object offers, which drop effect it gets, where an object lies on disk, which object a
// path stands for, and the target of a shortcut. The byte layouts are TransferBytes.h's.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/DataHandling/DataEntry.h"
#include "client/MappedWebs.h"
#include "client/StringToGuidMapFace.h"
#include "platform/ui/data_object.h"
#include "platform/ui/window_types.h"
#include "store/interfaces/GuidCollections.h"

class DataFormats {
 public:
  // The format kinds, in the numbers the table gives them.
  enum Kind : LONG {
    kCategorySet = 0,          // "Pellin.CategorySet": GUID list of categories
    kObjectSet = 1,            // "Pellin.ObjectSet": GUID list of objects
    kIdBag = 2,                // "Pellin.IdBag": GUID list of objects and categories
    kFileDrop = 3,             // CF_HDROP: file list
    kShellIdList = 4,          // "Shell IDList Array"
    kHtmlFormat = 5,           // "HTML Format" (read only)
    kTextHtml = 6,             // "text/html" (read only)
    kUrl = 7,                  // "UniformResourceLocator": one URL
    kFileName = 8,             // "FileName": neither produced nor read
    kFileGroupDescriptor = 9,  // "FileGroupDescriptor": descriptors of virtual files
    kFileContents = 10,        // "FileContents": the contents of one virtual file
    kNetscapeBookmark = 11,    // "Netscape Bookmark" (read only)
    kText = 12,                // CF_TEXT
  };
  struct Format {
    LONG kind;
    UINT clipboardFormat;
    DWORD media;  // TYMED_HGLOBAL, with TYMED_ISTREAM where a stream may carry it
  };

  // Registers the formats and fills the table in the import's order of preference: category
  // set, object set, identifier bag, URL, bookmark, HTML Format, text/html, CF_HDROP, Shell
  // IDList Array, FileName, FileContents, FileGroupDescriptor, CF_TEXT.
  DataFormats();
  virtual ~DataFormats();
  DataFormats(const DataFormats&) = delete;
  DataFormats& operator=(const DataFormats&) = delete;

  // Releases the index and mapping faces, empties the entry list, clears the owner window and
  // sets the show-progress flag.
  virtual void Reset();

  const std::vector<Format>& Formats() const { return formats_; }
  // The clipboard format of a kind: 0 when the table has no such kind.
  UINT FormatOf(LONG kind) const;
  // The kind of a clipboard format; -1 for formats outside the table.
  LONG KindOf(UINT clipboardFormat) const;
  UINT PreferredDropEffectFormat() const { return preferredDropEffect_; }
  UINT DragContextFormat() const { return dragContext_; }

  // Whether the data object would give the format on any medium (0 is never available).
  static bool IsAvailable(IDataObject* data, UINT clipboardFormat);
  bool HasCategorySet(IDataObject* data) const;
  bool HasObjectSet(IDataObject* data) const;
  // Files (CF_HDROP); "HTML Format" or CF_TEXT; "UniformResourceLocator" or "Netscape Bookmark".
  bool HasFiles(IDataObject* data) const;
  bool HasHtmlOrText(IDataObject* data) const;
  bool HasUrl(IDataObject* data) const;
  // The bytes of a format from a memory block or a stream (read from its start); false when the
  // data object does not give it.
  static bool ReadFormat(IDataObject* data, UINT clipboardFormat, std::string* bytes);
  // The GUIDs of the data object's list of that kind (category set, object set or identifier
  // bag); nothing when it gives none or its bytes do not hold the list they count.
  std::optional<std::vector<GUID>> ReadIds(IDataObject* data, LONG kind) const;

  // The effect a drop of the data object gets: the effects its formats propose (copy, move and
  // link for an identifier bag, HTML Format or CF_TEXT; else link and copy, never move, for
  // files; else copy and link for a URL or bookmark; else none) narrow *allowed in place;
  // *effect becomes link for files when allowed, otherwise copy, else move, else link when
  // allowed, else none. False without data or out pointers.
  bool GetDropEffect(IDataObject* data, DWORD* effect, DWORD* allowed) const;
  // The effect the keys held choose among the allowed ones: Ctrl and Shift link, Ctrl copy,
  // Shift move, each only when allowed (else the next rule); otherwise the default given.
  static DWORD EffectForKeyState(DWORD allowed, DWORD defaultEffect, DWORD keyState);

  // The entry list, in the order the entries were added.
  void AddEntry(const GUID& id, LONG kind) { entries_.push_back(DataEntry{id, kind}); }
  // Keeps only the entries `keep` answers true for, in their order.
  template <class Keep>
  void KeepEntries(Keep keep) {
    std::vector<DataEntry> kept;
    for (const DataEntry& entry : entries_)
      if (keep(entry)) kept.push_back(entry);
    entries_.swap(kept);
  }
  const std::vector<DataEntry>& Entries() const { return entries_; }
  // Whether the first object (category) entry has a GUID other than GUID_NULL; false when there
  // is none.
  bool HasObjectEntry() const;
  bool HasCategoryEntry() const;
  // A new identifier bag (one reference for the caller) with the GUID of every entry of the kind,
  // or of every entry for kind 0; NULL when no bag can be made.
  IIdBag* CollectIds(LONG kind) const;

  // The local path of the object: the first name of the object in the index of file paths that
  // is a path or a file URL, else the first file URL under which the index of URIs lists it.
  // Empty when it has none; a web URL is never a location.
  std::string GetLocationOf(const GUID& object);
  // The first object the index of file paths lists for the path; GUID_NULL when none.
  GUID FindObjectByPath(std::string_view path);
  // The real path of a shortcut's target (platform/shell/shell_links.h); empty when the path is
  // no shortcut or its target cannot be found.
  std::string ResolveShortcut(const std::string& path) const;
  // The first URL under which the index of wrapped webs lists the object; empty when none.
  std::string GetMappedPath(const GUID& object) { return webs_.GetMappedPath(object); }
  // The first object the index of wrapped webs lists for the folder or URL; GUID_NULL when none.
  GUID FindMappedWeb(std::string_view text) { return webs_.Find(text); }

  // A trace report: the prefix and the format's registered name, or its number when it has none.
  static void TraceFormat(const char* prefix, UINT clipboardFormat);

  // The window on whose behalf the transfer runs (none by default): the owner of any shell user
  // interface and the parent of the import's progress.
  HWND owner = nullptr;
  // Whether an import shows its progress.
  bool showProgress = true;

 protected:
  StringToGuidMapFace& PathIndex();
  StringToGuidMapFace& UriIndex();

 private:
  std::vector<Format> formats_;
  UINT preferredDropEffect_ = 0;
  UINT dragContext_ = 0;
  MappedWebs webs_;
  StringToGuidMapFace pathIndex_;
  StringToGuidMapFace uriIndex_;
  std::vector<DataEntry> entries_;
};
