// ShellArkDossier: the shell object of ".category" files, in every role a file manager gives it.
// Initialised with the selected files (or loaded with one through IPersistFile) it holds one
// ArkProfile per ".category" file and works on the first: its context menu shows the primary
// category in the browser program or the web browser (the default item follows the file's
// target flags, so a double click runs it) and pastes the clipboard into the bound categories;
// further command offsets copy the bound categories, their content or the files themselves; its
// tip lists the bound categories; it takes drops (DossierDrop.cpp) and adds a binding page to
// the file's property sheet (GeneralProps). Reports name the source ShellArkDossier.
#pragma once

#include <string>
#include <vector>

#include "Common/COM/FacePtr.h"
#include "Common/UI/BitmapMenu.h"
#include "client/ArkProfile.h"
#include "client/DataHandling/DataExport.h"
#include "client/DataHandling/DataImport.h"
#include "platform/com/module/com_object.h"
#include "platform/shell/persist_file.h"
#include "platform/shell/shell_extensions.h"

class ShellArkDossier final : public Aggregatable<IPersistFile, IDropTarget, IShellExtInit,
                                                  IShellVerb3, IShellPropSheetExt, IQueryInfo> {
 public:
  // Command offsets.
  enum Offset : UINT {
    kActivateBrowser = 0,
    kActivateWeb = 1,
    kPaste = 2,
    kCopyContent = 3,
    kCopyFiles = 4,
    kCopyCategories = 5,
  };

  explicit ShellArkDossier(IUnknown* outer);
  // A new object's non-delegating unknown, without a reference.
  static IUnknown* NewInstance(IUnknown* outer);

  // IShellExtInit: keeps the folder's path and makes a profile of every ".category" file of the
  // selection, each name whole. S_OK; E_FAIL when the selection's files cannot be read;
  // E_UNEXPECTED after an exception.
  HRESULT Initialize(LPCITEMIDLIST folder, IDataObject* data, HKEY progIdKey) override;

  // IPersistFile. Without a profile: IsDirty S_FALSE, Save and GetCurFile E_FAIL.
  HRESULT GetClassID(CLSID* clsid) override;
  HRESULT IsDirty() override;
  // The profiles become the one of that file. S_OK.
  HRESULT Load(LPCOLESTR fileName, DWORD mode) override;
  // The first profile written to the file named (NULL: its own file). E_FAIL while a save waits
  // for SaveCompleted, and when the file cannot be written.
  HRESULT Save(LPCOLESTR fileName, BOOL remember) override;
  HRESULT SaveCompleted(LPCOLESTR fileName) override;
  HRESULT GetCurFile(LPOLESTR* fileName) override;

  // IShellVerb3 (DossierMenu.cpp).
  HRESULT QueryShellVerb(HMENU menu, UINT index, UINT firstId, UINT lastId, UINT flags) override;
  HRESULT InvokeCommand(CMINVOKECOMMANDINFO* info) override;
  HRESULT GetCommandString(UINT_PTR offset, UINT kind, UINT* reserved, LPSTR buffer,
                           UINT size) override;
  HRESULT HandleMenuMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
  HRESULT HandleMenuMsg2(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  // IQueryInfo: the bound categories that exist, one a line, the primary one marked.
  HRESULT GetInfoTip(DWORD flags, LPWSTR* tip) override;
  HRESULT GetInfoFlags(DWORD* flags) override;

  // IDropTarget (DossierDrop.cpp): what is dropped is imported and added to every bound category.
  HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;
  HRESULT DragOver(DWORD keyState, POINTL point, DWORD* effect) override;
  HRESULT DragLeave() override;
  HRESULT Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;

  // IShellPropSheetExt (GeneralProps).
  HRESULT AddPages(LPFNADDPROPSHEETPAGE addPage, LPARAM lParam) override;
  HRESULT ReplacePage(UINT pageId, LPFNADDPROPSHEETPAGE replaceWith, LPARAM lParam) override;

  // Shows the primary category of the first profile without its stored target: in the web
  // browser or the browser program.
  void ActivateArk(bool inWebBrowser);
  // Whether the first profile is bound to a category; when not, the user is shown the dialog
  // that says so.
  bool CheckBound();

  // The object's own data object: every call goes to a data source that offers nothing. Never
  // handed out by QueryInterface.
  IDataObject* OwnDataObject() { return &ownData_; }

  const std::vector<FacePtr<ArkProfile>>& Profiles() const { return profiles_; }
  const std::string& Folder() const { return folder_; }

  // The object whose copy is on the clipboard lets it go when the clipboard no longer offers
  // the module's marker (or cannot be read): DllCanUnloadNow asks this first.
  static void ReleaseClipboardOwner();
  // The clipboard format that marks the module's data on the clipboard.
  static UINT MarkerFormat();

 protected:
  ~ShellArkDossier() override;
  void* FindInterface(REFIID iid) override;

 private:
  // Forwards every IDataObject call to ownSource's data object.
  class OwnData final : public IDataObject {
   public:
    explicit OwnData(ShellArkDossier& owner) : owner_(owner) {}
    HRESULT QueryInterface(REFIID iid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT QueryGetData(FORMATETC* format) override;
    HRESULT GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override;
    HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
    HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override;
    HRESULT DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* cookie) override;
    HRESULT DUnadvise(DWORD cookie) override;
    HRESULT EnumDAdvise(IEnumSTATDATA** out) override;

   private:
    ShellArkDossier& owner_;
  };

  enum class CopyKind { kContent, kFiles, kCategories };

  ArkProfile* FirstProfile() const { return profiles_.empty() ? nullptr : profiles_.front().p; }
  bool FirstIsBound() const;
  // The commands (DossierTransfer.cpp).
  void Copy(CopyKind kind);
  void Paste();
  // What adding the importer's entries to the bound categories came to.
  struct Filing {
    bool filedAny = false;       // some category took some entry
    bool complete = true;        // every bound category took every entry (or the user stopped)
    std::vector<GUID> notFiled;  // the bound categories that did not, in binding order
  };
  // Adds what the importer made to every category the first profile is bound to.
  Filing FileIntoBindings();
  // Tells the user, in a message box, which bound categories did not take every item (their
  // names, or that one cannot be found); nothing when the filing was complete.
  void TellNotFiled(const Filing& filing);
  // Tells the user that the record names a folder that holds no database; under the caption of
  // items not added when `filing`.
  void TellNoDatabaseInFolder(const std::string& folder, bool filing);
  // Lets the clipboard's data go: the self-reference taken for it is released.
  void LeaveClipboard();
  // Whether the clipboard holds this object's last copy itself.
  bool CopyIsOnClipboard();
  // The effect the keys choose for what is dragged now (never a move of files; only what the
  // source allows when it says).
  DWORD EffectFor(DWORD keyState) const;

  BitmapMenu menu_;
  bool menuLoaded_ = false;
  std::string folder_;
  std::vector<FacePtr<ArkProfile>> profiles_;
  bool saving_ = false;
  DataImport importer_;
  FacePtr<DataExport::DataSource> ownSource_;
  FacePtr<DataExport::DataSource> clipboardSource_;
  bool onClipboard_ = false;
  OwnData ownData_{*this};

  // The drag under way.
  DWORD defaultEffect_ = DROPEFFECT_NONE;
  DWORD allowedEffects_ = DROPEFFECT_NONE;
  DWORD currentEffect_ = DROPEFFECT_NONE;
  DWORD sourceEffects_ = DROPEFFECT_NONE;
  bool offersCategories_ = false;
  bool offersObjects_ = false;
  bool offersFilesOrText_ = false;
  bool offersFiles_ = false;
};
