// DataImport: turns what the user drops or pastes (a data object, or the clipboard) into entries
// of objects and categories, finding or making an object for each item, and adds the entries to a
// category with progress and error pages in the import dialog. The readers decide what each item
// becomes: a file an object of the file envelope (named after the file), a folder its files (by
// the folder options), a shortcut its target, an Internet shortcut or a URL a web object (named
// after its title), an HTML clip a web clipping, plain text a clipping of its HTML form. Objects
// that stand for an item already (by path or URL) are reused.
//
// One import at a time, on the user-interface thread: Reset, ShowProgress, MakeObjects (or
// MakeObjectsFromClipboard), CollectIds or AddImportedTo, CloseProgress, Reset. The dialog pumps
// the thread's messages between items, so the host's handlers run meanwhile: while an import
// runs, a further MakeObjects, MakeObjectsFromClipboard or AddImportedTo answers E_PENDING and a
// Reset is ignored, so the entries being read or added stay as they are. An abort (the dialog's
// Abort, or its window closed with its owner) ends the reading or adding; the entries made until
// then are kept and the call succeeds, so its objects are handed on.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Common/COM/FacePtr.h"
#include "client/DataHandling/ImportDialog.h"
#include "client/DataHandling/ImportEngine.h"
#include "client/DownloadAgent.h"
#include "client/FileObjectFace.h"
#include "client/HtmlClipText.h"
#include "client/ObjectMaking.h"
#include "client/PelServices.h"
#include "client/StockWeb.h"
#include "curator/interfaces/Category.h"
#include "curator/interfaces/Curator.h"

class DataImport : public ImportEngine {
 public:
  // How a dropped folder is read.
  enum FolderMode : LONG {
    kFolderOnly = 0,      // its own files
    kWithSubfolders = 1,  // its files and those of all its sub-folders
    kSkipFolder = 2,      // nothing
  };
  struct FolderOptions {
    bool ask = true;  // show the folder import dialog for the next folder
    LONG mode = kFolderOnly;
  };
  // The most of a page or file read for its title.
  static constexpr uint64_t kTitleReadLimit = 1 << 20;

  DataImport();
  ~DataImport() override;

  // The base's Reset (faces released, entries emptied, owner cleared, progress shown), and the
  // folder options asked again. Ignored while an import runs.
  void Reset() override;

  // Reads the data object into entries: category and object sets when it offers them, otherwise
  // its formats in the table's order until one gives an object or a category. S_OK (also when
  // nothing could be read, and after an abort); E_UNEXPECTED when the reading failed; E_PENDING
  // while another import runs; E_ABORT when the import's owner went away meanwhile (nothing of it
  // may be used then).
  HRESULT MakeObjects(IDataObject* data) override;
  // MakeObjects with the data on the clipboard: S_FALSE for an empty clipboard; a failure (after
  // a report) when the clipboard cannot be read.
  HRESULT MakeObjectsFromClipboard() override;
  // Makes the import dialog (a child of the owner window) when progress is to be shown and it has
  // no window; and destroys its window.
  void ShowProgress() override;
  void CloseProgress() override;

  // Adds every entry to the category in order: objects as objects, categories as subcategories,
  // an identifier of unknown kind by what the server finds it to be. Unless quiet, each refused
  // entry shows its page in the dialog and each added one steps the progress. S_OK also when some
  // adds failed or the user aborted; E_INVALIDARG without a category; E_UNEXPECTED when the adding
  // failed; E_PENDING while another import runs; E_ABORT as for MakeObjects.
  HRESULT AddImportedTo(ICategory* category, bool quiet);
  // AddImportedTo with the category of that id (E_INVALIDARG when there is none).
  HRESULT AddImportedToCategory(const GUID& category, bool quiet);
  // AddImportedTo with each category of the list that exists, in the list's order. S_OK;
  // E_INVALIDARG without a list; E_PENDING and E_ABORT as AddImportedTo answers them;
  // E_UNEXPECTED after an exception. AddedCount() counts the adds to every category. When
  // notFiled is given, the categories that could not take every entry are appended to it, in
  // the list's order: those that cannot be had, and those whose adding failed or refused an
  // entry (not those the user stopped).
  HRESULT AddImportedToCategories(IGuidList* categories, bool quiet,
                                  std::vector<GUID>* notFiled = nullptr);
  // How many entries the last AddImportedTo added (or found there already); those refused or
  // left out by an abort are not counted.
  size_t AddedCount() const { return addedCount_; }

  // Whether the data object offers a format the import reads (the test behind a paste command);
  // CanPasteFromClipboard asks it of what the clipboard holds.
  bool CanImport(IDataObject* data) const { return data && ChooseNextFormat(data, -1) >= 0; }
  bool CanPasteFromClipboard() const;

  // The format chosen last (an index into Formats()), -1 when none.
  LONG ChosenFormat() const { return chosen_; }

  // The readers; each appends one object entry per item it finds or makes. Failures end only
  // their item.
  void ImportDroppedFiles(std::string_view dropFiles);
  void ImportPathList(const std::vector<std::string>& paths);
  void ImportPath(const std::string& path);
  void ImportFile(const std::string& path);
  void ImportFolderWithOptions(const std::string& path, std::vector<std::string>& paths,
                               FolderOptions& options);
  void ImportFolder(const std::string& path, LONG mode, std::vector<std::string>& paths);
  void ImportShortcut(const std::string& path);
  void ImportInternetShortcut(const std::string& path);
  // A URL block: the URL (or a local file's full path) on its first line; a title given, or else
  // from the lines after it, the page's title (a local file's, or a cached page's) or the URL's.
  // Text that is neither a URL nor a full path makes nothing.
  void ImportUrl(const std::string& text, const std::string& title);
  void ImportUrlNoTitle(const std::string& url) { ImportUrl(url, std::string()); }
  void ImportUrlFormat(std::string_view block);
  void ImportBookmarkFormat(std::string_view block) { ImportUrlFormat(block); }
  void ImportHtmlFormat(std::string_view block);
  void ImportTextFormat(std::string_view block);
  void ImportTextClip(std::string_view text);
  // A clip (its clipboard description, if any, in front of the HTML): a single link is imported
  // as its URL, anything else becomes a web clipping named after its title.
  void ImportHtmlClip(const HtmlClipboardText& clip);
  bool ImportSingleLink(const HtmlClipboardText& clip);

  // The text of a clipboard block, bounded by the block's size and ended at its terminator:
  // UTF-16 (converted to UTF-8) after a UTF-16 byte-order mark, or when the block does not read
  // as UTF-8 text with NUL padding but does as UTF-16 text with zero padding; UTF-8 otherwise.
  static std::string TextFromHGlobal(HGLOBAL block);
  static std::string TextOfBlock(std::string_view bytes);
  // Splits text at its first line feed: *text keeps the first line, *rest what follows; both
  // trimmed of white space (a CR before the line feed included). rest is empty without one.
  static void SplitFirstLine(std::string* text, std::string* rest);
  // The default name of a URL (host and last segment, "h: page.html") or path (its file name
  // without extension).
  static std::string TitleFromUrl(std::string_view url);
  // The name a new web object of the URL gets: the title given, else the excerpt of the text
  // that followed the URL, the page's title, the URL's default name.
  std::string TitleForNewWeb(const std::string& url, const std::string& rest,
                             const std::string& givenTitle);
  // The title of the page at the URL: a local file read from disk, a web page only from the
  // local URL cache; empty when it cannot be had.
  std::string PageTitleForUrl(const std::string& url);
  // The text of the page's first title element, else its excerpt; the page's bytes read in the
  // encoding a browser reads them in (PageCharset.h).
  static std::string TitleOfPage(std::string_view bytes);
  FacePtr<StockWeb> WebObjectForUrl(const std::string& url);
  FacePtr<FileObjectFace> FileObjectForPath(const std::string& path);

  // Appends an object entry.
  void AddObject(const GUID& id) { AddEntry(id, DataEntry::kObject); }
  void AddObjectEntry(const GUID& id) { AddObject(id); }

  // Whether the objects of files and pages are found or made by the server in batches where it
  // answers IObjectMaking, and entries added to a category in batches where it answers
  // ICategoryMembers (true); false makes and adds each with calls of its own, as against a server
  // that answers neither. Both give the same objects, names, memberships and events.
  bool makeInBatches = true;

  ImportDialog& Dialog() { return dialog_; }
  bool Running() const { return running_ > 0; }

  // The folder options of this import.
  FolderOptions folderOptions;
  // What reads pages for their titles (its cache is the local URL cache).
  DownloadAgent downloads;

 protected:
  // The server's making of batches; empty where the server does not answer it.
  virtual Face<IObjectMaking> ObjectMakingServer();

 private:
  // Marks an import as running for its scope (unless the import is gone by its end).
  class Run {
   public:
    explicit Run(DataImport& import) : import_(import), alive_(import.dialog_.LifeToken()) {
      ++import_.running_;
    }
    ~Run() {
      if (*alive_) --import_.running_;
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

   private:
    DataImport& import_;
    std::shared_ptr<const bool> alive_;
  };
  using FileId = std::pair<uint64_t, uint64_t>;  // device and inode
  // What ImportPath makes of a path that the index of paths does not know.
  enum class PathKind { kShortcut, kInternetShortcut, kPage, kFile };
  // The most orders an import hands the server at once. A run starts with one and doubles while
  // the server makes a run in less than half of kRunMs (it halves when a run takes longer than
  // that), so that the first items show at once, the progress moves on about ten times a second
  // and an abort soon takes effect.
  static constexpr size_t kMostOrdersAtOnce = kMaxObjectOrders;
  static constexpr double kRunMs = 100;

  static PathKind KindOfPath(const std::string& path);
  // Imports the path at `first` as ImportPath does, with its two progress steps; or, where the
  // objects are made in batches and it and the paths after it are files or pages, a run of at
  // most `batch` of them in one request (ImportBatches.cpp), after which `batch` is sized for the
  // next run. The index after the paths imported.
  LONG ImportPathsFrom(const std::vector<std::string>& paths, LONG first, size_t& batch);
  // The order that imports the path as ImportPath would: a file's, or a page's (named by its
  // title); false for a path that is imported otherwise.
  bool OrderForPath(const std::string& path, ObjectOrder& order);
  // The objects of the orders, in order: made by the server in one request, or, where it does not
  // answer or its answer does not parse, one at a time here (which finds what it made).
  std::vector<MadeObject> MakeOrders(const std::vector<ObjectOrder>& orders);
  bool MakeOrdersInServer(const std::vector<ObjectOrder>& orders, std::vector<MadeObject>& made);
  // The results of adding entries [first, end) to the category: in one request where the
  // category answers ICategoryMembers (members), else each with its own call.
  std::vector<HRESULT> AddEntries(ICategory* category, ICategoryMembers* members,
                                  const std::vector<DataEntry>& entries, size_t first, size_t end);
  HRESULT AddOneEntry(ICategory* category, const DataEntry& entry);

  // The index into Formats() of the next format the data object offers after the one of kind
  // `previous` (-1: from the start); -1 when none.
  LONG ChooseNextFormat(IDataObject* data, LONG previous) const;
  LONG IndexOfKind(LONG kind) const;
  HRESULT ImportFormat(IDataObject* data, LONG index);
  HRESULT ImportCurrentFormat(const std::string& bytes);
  // Reads a GUID list into entries of the kind, each id only when the database holds it as that
  // kind (an identifier bag's ids when it holds them as either).
  HRESULT ReadGuidList(const std::string& bytes, LONG entryKind);
  // A category, an object, or kUnknown for an id the database does not hold.
  LONG StoredKindOf(const GUID& id);
  // The path appended unless the file it names was taken already in this import.
  void AppendPath(std::vector<std::string>& paths, const std::string& path);
  // A shortcut's target, or the path itself for a desktop entry that is no link to a file.
  std::string ShortcutTarget(const std::string& path);
  // ImportFolder's walk below the dropped folder `root` (canonical): links to folders outside it
  // and files that are no regular files (devices, FIFOs, sockets) are skipped and reported.
  void WalkFolder(const std::string& path, const std::string& root, LONG mode,
                  std::vector<std::string>& paths);

  LONG chosen_ = -1;
  size_t addedCount_ = 0;
  bool stopped_ = false;  // the last AddImportedTo was stopped by the user
  ImportDialog dialog_;
  int running_ = 0;
  PelServices services_;
  std::set<FileId> foldersSeen_;
  std::set<FileId> filesTaken_;
  std::set<FileId> shortcutsFollowed_;
};
