// WebEnvelope: the handler that makes a stored object stand for a web page, or a folder of web
// files: where it comes from (its source URL), where its local copy lives (a clipping folder on
// disk, found again through a root lookup URI), a time stamp and a few switches, all kept as
// properties of the object (docs/formats/envelopes.md). Aggregated into the object by the object
// with handlers and bound by SetObject, which reads the stored values at once; changes are
// written on Commit, which also brings the three index maps up to date (WebIndexMaps.h).
//
// The folder's disk work follows the stored state: a folder is given up (removed, or left behind
// by a move) only once the change that gives it up is stored, so a failed or reverted commit
// never leaves values that name a folder that is gone. A folder made for a change that is
// reverted goes with the revert.
//
// Files: WebEnvelope.cpp (the interfaces), WebEnvelopeStore.cpp (load, store, change reports),
// WebEnvelopeFolders.cpp (where the folder is, index and base URIs), WebEnvelopeCapture.cpp
// (writing a page and its sources), WebEnvelopeSync.cpp (synchronising, moving, removing).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Common/COM/IKeepAlive.h"
#include "curator/interfaces/CategoryEvents.h"
#include "envelopes/Envelopes/CaptureSession.h"
#include "envelopes/Envelopes/PelPersistence.h"
#include "envelopes/Envelopes/WebIndexMaps.h"
#include "envelopes/html/LinkTarget.h"
#include "envelopes/interfaces/Envelopes.h"
#include "platform/com/module/com_object.h"
#include "store/interfaces/PelPersist.h"

class WebEnvelope final : public Aggregatable<IWebEnvelope, IPelPersist, IObjectPropEvents,
                                              IWebFolderControl, IWebPageStore, IKeepAlive>,
                          public PelPersistence,
                          private LinkTarget {
 public:
  // outer: the controlling unknown of the object that aggregates the handler (NULL: none).
  explicit WebEnvelope(IUnknown* outer);
  // Folders made for changes that were never stored are removed.
  ~WebEnvelope() override;

  // IWebEnvelope
  HRESULT SetFolderPath(const char* path) override;
  HRESULT GetFolderPath(char** out) override;
  HRESULT IsFolderPath(const char* path) override;
  HRESULT SetSourceUrl(const char* url) override;
  HRESULT GetSourceUrl(char** out) override;
  HRESULT SetRootLookupURI(const char* uri) override;
  HRESULT ClearRootLookupURI() override;
  HRESULT GetRootLookupURI(char** out) override;
  HRESULT CreatePageFile(const char* content, const char* fileName, BOOL overwrite) override;
  HRESULT GetLocalFolder(char** out) override;
  HRESULT GetIndexURI(char** out) override;
  HRESULT GetBaseURI(char** out) override;
  HRESULT SetCallerFlag(BOOL value) override;
  HRESULT SetLinkOnly(BOOL value) override;
  HRESULT SetOverwriteOnSync(BOOL value) override;
  HRESULT IsLinkOnly() override;
  HRESULT IsOverwriteOnSync() override;
  HRESULT SyncWithSource() override;
  HRESULT StampTime() override;
  HRESULT GetTime(LONG* out) override;

  // IPelPersist
  HRESULT SetObject(IPropertySet* props, GUID objectID) override;
  HRESULT Commit() override { return CommitResult(); }
  HRESULT Revert() override;

  // IObjectPropEvents: a change of the bound object drops what is held and reads it again.
  HRESULT OnPropChange(GUID objectID, GUID propertyID) override;

  // IWebFolderControl
  HRESULT DropLocalCopy() override;
  HRESULT DiscardFolder() override;
  HRESULT Reload() override;
  HRESULT SetDeleteWithObject(BOOL value) override;

  // IWebPageStore
  HRESULT StoreEditedPage(const char* content, const char* pageUrl) override;

  // ISinkProbe
  HRESULT Ping() override { return S_OK; }

  // PelPersistence
  bool Load() override;
  bool Store() override;

 private:
  // LinkTarget: what the link rewriting of CreatePageFile asks of the envelope.
  std::string ResolveHref(const std::string& address) override;
  std::string MapSource(const std::string& address, const std::string& oldAddress) override;
  void DropSource(const std::string& address) override;
  void SetBaseHref(const std::string& address) override;
  void NoteSource(const std::string&) override {}
  // A page captured from a local file keeps its file: links.
  bool KeepsFileLinks() const override { return capture_ && capture_->LocalSources(); }

  // A switch kept as the byte it was set with: a different low byte is a change, noted for the
  // property.
  HRESULT SetSwitchByte(unsigned char* held, BOOL value, const GUID& property);

  // --- Properties (WebEnvelopeStore.cpp)
  // A typed handler of the object; throws when it has none.
  template <class I>
  Face<I> Handler(const GUID& typeCategory);
  bool HasProperty(const GUID& property);
  void SetPresence(const GUID& property, bool present);
  void WriteProperties();
  // Records a change to report after the next store: the property, or PropID_ManyChanged when
  // one is noted already.
  void NoteChange(const GUID& property);
  void ReportChange();
  void ForgetUnstored();

  // --- Where the folder is (WebEnvelopeFolders.cpp)
  // The local folder: under the root when the root lookup URI resolves to a folder, else the
  // private folder in the database folder. With create it is made (a new name under the root is
  // chosen and claimed then: the envelope is then changed, and the folder goes when the
  // envelope is dropped without storing the name). Empty when it cannot be had, or, without
  // create, when no name is chosen yet; rootRefused_ tells whether the root was refused.
  std::string GetDirectory(bool create);
  // The folder of the resolved root; empty when the root is no folder (or there is no root).
  // Throws RefusedRoot (after a report) when the folder lies outside the folders roots may name
  // (RootConfinement.h).
  struct RefusedRoot {};
  std::string RootFolder();
  std::string IndirectRelativeRoot();
  void UpgradeRootLookupURI();
  // The base of a new folder name: the page's title, else the object's name, else a name made
  // of the time; made valid.
  std::string NewFolderBase();
  std::string PrivateFolder();
  std::string IndexURI();
  std::string BaseURI();

  // --- Capture (WebEnvelopeCapture.cpp)
  // Takes the page's title for a new folder's name.
  void SuggestFolderName(const char* content);
  // A page handed over from elsewhere, or an edited page of the folder itself.
  enum class PageKind { kCaptured, kEdited };
  // Writes the page as `fileName` into the folder (canonical, existing), made inert as every
  // stored page. A captured page has its links resolved against its source and its sources
  // copied beside it; an edited page keeps every address as it is written.
  HRESULT WritePage(const char* content, const std::string& folder, const std::string& fileName,
                    PageKind kind);
  std::string ImportSource(const std::string& url);
  // The reference to the file of the capture's folder that a file URL names; empty when it names
  // none.
  std::string OwnFileReference(const std::string& url) const;
  // Copies or downloads one source into the capture's folder as `name`; whether it is there.
  bool FetchInto(const std::string& url, const std::string& name);
  // The reference a page keeps for a source that gets no local copy: a web address stays, any
  // other is dropped.
  std::string Unimported(const std::string& url);

  // --- Folders on disk (WebEnvelopeSync.cpp)
  HRESULT SyncFromLocalFolder();
  // After a new root is in place: the old folder's contents are copied to a new folder under it;
  // the old folder goes when the change is stored. False (the root as it was) when that fails.
  bool MoveLocalFolder(const std::string& oldFolder, const std::string& oldName);
  bool RemoveLocalFolder(const std::string& folder);
  // Removes the folder now when nothing is unstored, else once the change is stored.
  void RemoveWhenStored(const std::string& folder);
  void RunStoredRemovals();
  void DropUnstoredFolders();

  // Values of the object.
  std::string sourceURL_;
  std::string folderURL_;
  std::string pageFile_;
  std::string folderName_;
  std::string suggestedName_;
  bool hasRootLookupURI_ = false;
  std::string rootLookupURI_;
  int64_t timeStamp_ = 0;
  bool overwriteOnSync_ = true;
  unsigned char linkOnly_ = 1;  // the byte as set: SetLinkOnly compares bytes
  bool deleteFolderWithObject_ = false;
  unsigned char callerFlag_ = 1;
  bool reserved_ = false;
  bool sourcesDropped_ = false;

  // State of this envelope.
  std::string baseHref_;
  std::string indexURICache_;
  bool folderChanged_ = false;
  bool rootRefused_ = false;  // the last GetDirectory found the root refused
  std::string previousFolderURL_;
  GUID pendingChange_ = GUID_NULL;
  std::unique_ptr<CaptureSession> capture_;
  // Folders given up by an unstored change (removed once it is stored), and folders made for one
  // (removed when it is dropped).
  std::vector<std::string> removeWhenStored_;
  std::vector<std::string> removeWhenDropped_;
  WebIndexMaps maps_;
};
