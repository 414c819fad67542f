// ArkTreeCore: the picker's category tree without its window. It shows one branch of the category
// database: the subcategories below a root category, recursively, optionally with the objects of
// each category. It reads the whole branch at once from the user-categories handler's cache, asks
// the server only for single categories and objects, and follows the server's change events on
// the root category (ArkTreeCoreEvents.cpp). It keeps a selection (the items the user points at:
// a current item and, with Ctrl or Shift clicks, more) and marks (the items the user ticks), and
// tells its host what happens through an ActionFirer.
//
// The window (ArkTreeWnd) hands it input and timer ticks and shows what the listener hears; the
// core runs without one. Every method runs on the window's thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "Common/COM/Face.h"
#include "Common/COM/FacePtr.h"
#include "client/DataHandling/DataExport.h"
#include "client/DataHandling/DataImport.h"
#include "picker/ArkChooser/ActionFirer.h"
#include "picker/ArkChooser/ArkTreeImages.h"
#include "picker/ArkChooser/ArkTreeItems.h"
#include "picker/ArkChooser/ArkTreeSource.h"
#include "platform/ui/menus.h"
#include "store/interfaces/GuidCollections.h"

class ArkTreeEvtHandler;
class ArkDropTarget;

// Timers the core arms and kills; their ticks come back through ArkTreeCore::OnTimer.
class ArkTreeTimers {
 public:
  virtual ~ArkTreeTimers() = default;
  virtual void Arm(UINT_PTR id, UINT ms) = 0;
  virtual void Kill(UINT_PTR id) = 0;
};

// The option words (bytes counted from the least significant).
struct TreeOptions {
  DWORD a = 0x00010001;  // 0 plain flag (a change rebuilds), 1 objects, 2 toolbar, 3 caption
  DWORD b = 0x01000001;  // 0 context menu, 1 check boxes, 2 check subcategories, 3 show selection
  BYTE c = 0;            // a flag; a change repaints
  static BYTE Byte(DWORD word, int index) {
    return static_cast<BYTE>((word >> (8 * index)) & 0xFF);
  }
};

class ArkTreeCore {
 public:
  explicit ArkTreeCore(std::unique_ptr<ArkTreeSource> source,
                       std::unique_ptr<ArkTreeImages> images = nullptr);
  virtual ~ArkTreeCore();
  ArkTreeCore(const ArkTreeCore&) = delete;
  ArkTreeCore& operator=(const ArkTreeCore&) = delete;

  void SetListener(ArkTreeListener* listener);
  void SetTimers(ArkTreeTimers* timers) { timers_ = timers; }
  // The control's firer; without one the tree fires nothing.
  void SetActionFirer(ActionFirer* firer) { firer_ = firer; }
  ActionFirer* Firer() const { return firer_; }

  // ---- The tree and its loading.

  // Nothing (false) when root and showRoot are the current ones. Otherwise every item goes; for
  // a new root the sinks are detached, the root's record read and the sinks attached again; then
  // the tree is rebuilt. True.
  bool SetRoot(const GUID& root, bool showRoot);
  // Builds the tree anew from the root's cache entry, or shows "Connecting to category manager."
  // and retries every 1500 ms while the cache has none. While a dialog is busy the rebuild waits
  // until it is not.
  void Rebuild();
  void ShowConnecting();
  // A dialog of the tree (the New category dialog) is open or closed again.
  void SetDialogBusy(bool busy);
  // A timer armed through ArkTreeTimers came due.
  void OnTimer(UINT_PTR id);

  ArkTreeItems& Items() { return items_; }
  ArkTreeImages& Images() { return *images_; }
  // The root position (its record is the root category's).
  ArkNode& RootPosition() { return items_.Root(); }
  bool ShowsRoot() const { return showRoot_; }
  // The record of an item; the root record for none or the root position.
  const ItemInfo& InfoOf(const ArkNode* node) const;
  ItemIdRecord IdRecordOf(const ArkNode* node) const { return InfoOf(node).IdRecord(); }
  // The first item with the id in depth-first order, and the next one after `after`.
  ArkNode* FirstWithId(const GUID& id);
  ArkNode* NextWithId(const ArkNode* after, const GUID& id);
  // The items with the id, and the root position when the id is the root's and it is not shown.
  std::vector<ArkNode*> ItemsOf(const GUID& id);

  // ---- Server events (ArkTreeCoreEvents.cpp).

  // Advises the tree's sinks at the root category; whether the tree follows the server now. A
  // tree that does not is told to the listener and tried again with the reconnect timer.
  bool AttachSinks();
  void DetachSinks();
  bool IsLive() const { return live_; }
  void OnNameChange(const GUID& category, const std::string& newName);
  void OnCategoryAdd(const GUID& parent, const GUID& child);
  void OnCategoryForget(const GUID& parent, const GUID& child);
  void OnObjectAdd(const GUID& category, const GUID& object);
  void OnObjectDel(const GUID& category, const GUID& object);
  void OnPropChange(const GUID& object, const GUID& property);
  // The category the New category command just made and the item it was made under: its name
  // event shows it.
  void SetPendingNewCategory(Face<ICategory> category, ArkNode* under);
  // The item a drop of this tree's own drag went to: it is expanded when the dropped category
  // arrives.
  void SetExpandOnArrival(ArkNode* target) { dropTarget_ = target ? target->key : 0; }

  // ---- The server gone (ArkTreeCoreServer.cpp).

  enum class ServerOutcome { kDone, kFailed, kUnreachable };
  // Runs a user's command that works on the server; the command answers whether it succeeded
  // (a question the user declined counts as done). A server found gone, before the command or
  // after it failed, is reconnected (Reconnect) and the command run again, once; kUnreachable,
  // after telling the user, when the server cannot be reached; kFailed when the command failed
  // with the server there.
  ServerOutcome WithServer(const std::function<bool()>& command);
  // Whether the server answers, reconnected when it was gone; the user is told when not.
  bool EnsureServer();
  // The same, without a word to the user: the tree follows the server, or tries again with its
  // timer.
  bool FollowServer();
  // Lets go of everything held on the server, opens a session of the tree's own and attaches the
  // tree's sinks again; the tree is built again after the command (its timer). Whether the
  // server answers now.
  bool Reconnect();

  // ---- Options (ArkTreeCoreSelection.cpp).

  void SetOptions(DWORD a, DWORD b, BYTE c);
  const TreeOptions& Options() const { return options_; }
  bool ShowsObjects() const { return TreeOptions::Byte(options_.a, 1) != 0; }
  bool ShowsCheckBoxes() const { return TreeOptions::Byte(options_.b, 1) != 0; }
  bool ChecksSubcategories() const { return TreeOptions::Byte(options_.b, 2) != 0; }
  void SetReadOnly(bool readOnly);
  bool ReadOnly() const { return readOnly_; }
  // Whether the selection is drawn while the tree has no focus.
  bool ShowsSelectionAlways() const { return readOnly_ || TreeOptions::Byte(options_.b, 3) != 0; }

  // ---- Selection (ArkTreeCoreSelection.cpp).

  // Selects the nearest item of the id (see the .cpp), or none. False when that item is the
  // current one already; otherwise whether the caret is on it now.
  bool SelectCategory(const GUID& id, bool fire);
  // The user pressed the left button. False when the press is left to the view alone (the expand
  // button). A press on a selected item may begin a drag of the selection: what it does to the
  // selection waits for the release (OnLeftButtonUp) and is dropped when a drag begins.
  bool OnLeftButtonDown(const TreeHit& hit, bool ctrl, bool shift);
  void OnLeftButtonUp();
  // A key goes to the view (which may move the caret) between these two.
  void BeforeKey(UINT vk);
  void AfterKey(UINT vk);
  // The view wants to move the caret (keyboard navigation, or by itself): whether that is
  // admitted. A refused move leaves the caret where it was (the listener hears it again).
  bool OnViewCaretChange(ArkNode* node);
  void OnFocusGained();
  void OnFocusLost();
  bool HasFocus() const { return hasFocus_; }
  // Whether a label edit of the node may begin (never for the no-edit item, which is cleared).
  bool BeginLabelEdit(ArkNode* node);
  // The user ended a label edit with this text: a text that is not empty renames the item through
  // the server. The edit itself is never taken (false): the item's name changes only when the
  // server reports the change.
  bool EndLabelEdit(ArkNode* node, const std::string& text);
  // The context menu is open for the node (or closed again).
  void SetContextItem(ArkNode* node, bool menuActive);

  // The current item (the first of the selection), the caret and the selection, most recent
  // first.
  ArkNode* Current() const;
  ArkNode* Caret() const { return items_.Find(caret_); }
  std::vector<ArkNode*> Selection() const;
  ArkNode* Anchor() const { return items_.Find(anchor_); }
  // Whether the node is drawn as selected (with the caption colours): also the drop target.
  bool DrawsSelected(const ArkNode* node) const;
  // The item drawn as the target of a drag over the tree (NULL: none).
  void SetDropHighlight(const ArkNode* node);

  // ---- Marks (ArkTreeCoreMarks.cpp). The root position stands for all top-level items.

  void Toggle(ArkNode* node);
  void Mark(ArkNode* node);
  void Unmark(ArkNode* node);
  void MarkBranch(ArkNode* node);
  void UnmarkBranch(ArkNode* node);
  // Marks exactly the items whose id is in the set (an item of GUID_NULL never is).
  void MarkExactly(const std::function<bool(const GUID&)>& inSet);
  void MarkExactly(IGuidList* set);
  void MarkExactly(IIdBag* set);
  void MarkExactly(const std::vector<GUID>& set);
  void UnmarkAll();
  int MarkedCount() const { return markedCount_; }
  // The ids of the marked items, and of all items, in depth-first order, each once.
  std::vector<GUID> ListMarkedIds();
  std::vector<GUID> ListAllIds();

  // ---- Commands (ArkTreeCoreCommands.cpp).

  // The window the tree's dialogs, menus and boxes belong to (the tree's window).
  void SetOwner(HWND owner) { owner_ = owner; }
  HWND Owner() const { return owner_; }
  // The target of the current command: the context item while the context menu is open (none
  // beside the items), else the current item.
  ArkNode* CommandTarget() const;
  // The items of the current command: the selection, or the context item alone while the menu is
  // open for an item outside the selection, or none (the top level) while it is open beside the
  // items.
  std::vector<ArkNode*> CommandList() const;
  // The command list without the items whose rights refuse `right` and those below a listed one.
  std::vector<ArkNode*> FilteredCommandList(LONG right) const;
  // Runs a command of the tree; false for an id that is none of its commands.
  bool OnCommand(UINT id);
  // Delete runs remove, F2 rename; whether the key was one of them.
  bool OnCommandKey(UINT vk);
  // Asks for a name in the New category dialog and makes the category under parent, to be shown
  // under parentItem (NULL: the top level); its id, GUID_NULL when cancelled or refused.
  GUID CreateCategory(ICategory* parent, ArkNode* parentItem, bool* cancelled = nullptr);
  // The commands: create under the command target (the top level without one), create at the
  // top level, rename, copy, paste, remove (ArkTreeCoreRemove.cpp), check all.
  void CreateCommand();
  void CreateTopLevelCommand();
  void RenameCommand();
  void CopyCommand();
  void PasteCommand();
  void RemoveCommand();
  void CheckAllCommand();
  // Opens an object item's document (a double click), through UrlHandler's rules.
  void OpenItem(const ArkNode* node);

  // ---- The context menu (ArkTreeCoreMenu.cpp).

  // Shows the menu for a right click that hit `hit`, at the screen point, and runs the chosen
  // command. Only while option b byte 0 is set.
  void ShowContextMenu(const TreeHit& hit, POINT screen);
  // Takes out of the popup what the item count, the rights and the clipboard do not allow, and
  // tidies its separators; an empty popup gets "<No actions available at this time>".
  void PreparePopupMenu(HMENU popup, size_t count, const ItemInfo& rights, const ArkNode* context);
  bool ContextMenuActive() const { return contextMenuActive_; }
  // The window that may add entries of its own to the menu (picker/interfaces/ArkChooserMenu.h),
  // and the control's window and id it hears from; none: the menu is the tree's alone.
  void SetMenuHost(HWND host, HWND from, UINT id) { menuHost_ = MenuHost{host, from, id}; }

  // ---- Transfers (ArkTreeCoreTransfer.cpp).

  // What a data object offers, as the drop rules see it.
  struct DropOffer {
    bool categories = false;  // "Pellin.CategorySet"
    bool objects = false;     // "Pellin.ObjectSet"
    bool idBag = false;       // "Pellin.IdBag"
    bool importable = false;  // files, HTML or text, a URL or bookmark
    bool Any() const { return categories || objects || idBag || importable; }
  };
  DropOffer OfferOf(IDataObject* data);
  // Whether the target's rights take something of the offer: always when they are not known;
  // otherwise subcategories (0x10) for categories, objects (0x20) for objects, new data (0x40)
  // for files, HTML, text and URLs.
  static bool RightsTake(const ItemInfo& target, const DropOffer& offer);
  // Whether the data (the clipboard's for NULL) can be pasted into the target (NULL: the root):
  // the hosts' answer to ConfirmDrop when one handles it, else the rights and the formats.
  bool CanPasteInto(const ArkNode* target, IDataObject* data);
  // The paste button's state for the current item, kept until the clipboard or the selection
  // changes.
  bool PasteEnabled();
  void ClipboardChanged() { pasteState_.reset(); }
  // What an import into a category did.
  struct ImportOutcome {
    HRESULT hr = E_FAIL;
    size_t added = 0;          // items added (or there already)
    bool allArrived = false;   // every item read was added
    bool heldAlready = false;  // the target held one of the dropped items before
    bool byPath = false;       // files or folders were read, to be kept by their paths
  };
  // Reads the data (the clipboard for NULL) and adds to the target's category what its rights
  // take: categories (0x10) and objects (0x20) of this database, new objects made from files,
  // HTML, text and URLs (0x40). With progress, owned by the tree's window.
  ImportOutcome ImportInto(const ItemInfo& target, IDataObject* data);
  // A drag of the command list filtered for copying, begun on `node`; a move makes each dragged
  // item leave its parent. The effect; none when nothing could be dragged.
  DWORD BeginDrag(ArkNode* node);
  bool Dragging() const { return dragging_; }
  // The tree's drop target (registered for the tree's window by the window).
  IDropTarget* DropTarget();
  // The export data source of the last copy or drag; NULL before one.
  DataExport::DataSource* ExportSource() const { return exportSource_.p; }

 protected:
  // The four firing points.
  virtual void FireFocusGained(const ArkNode* node);
  virtual void FireSelectionChanged(const ArkNode* node);
  virtual void FireCheckChanged(const ArkNode* node, bool checked);
  virtual void FireItemUpdated(const ItemIdRecord& record);
  // Fires the action with a new identifier bag holding the item's id (the root's for none).
  void FireAction(const GUID& action, const GUID& id);

  // Forgets an item from its parent's category: an object with ICategory::ForgetObject, a
  // category with ICategory::ForgetSubcat. The server's answer; E_FAIL without the category.
  virtual HRESULT ForgetFromParent(const ItemIdRecord& item, const GUID& parent);

 private:
  friend class ArkTreeEvtHandler;
  friend class ArkDropTarget;

  // The request that admits the next caret move.
  struct SelectionRequest {
    GUID id = GUID_NULL;
    LONG kind = 0;
    bool fire = false;
    bool ctrl = false;
    bool shift = false;
  };

  // Loading. A pass walks each (parent item, category) pair once.
  struct VisitKey {
    const ArkNode* parent;
    GUID id;
    bool operator==(const VisitKey& other) const {
      return parent == other.parent && id == other.id;
    }
  };
  struct VisitHash {
    size_t operator()(const VisitKey& key) const {
      return std::hash<const void*>()(key.parent) * 31 + GuidHash()(key.id);
    }
  };
  using Visited = std::unordered_set<VisitKey, VisitHash>;
  void AddEntry(ArkNode* parent, ICacheEntry* entry, bool insertSelf, Visited& visited);
  // The entry's subcategories under the item; then nameless children go and the children of an
  // item being built are sorted.
  void AddChildren(ArkNode* item, ICacheEntry* entry, Visited& visited);
  ItemInfo InfoFromEntry(ICacheEntry* entry, const GUID& id);
  void AddObjects(ArkNode* item, ICacheEntry* entry);
  ArkNode* InsertItem(ArkNode* parent, const ItemInfo& info);
  void AddPending(ArkNode* node);
  void RetryPending();
  void RemoveItem(ArkNode* node);
  void Forget(ArkNode* node);
  void Replace(const std::function<void()>& build);

  // Selection.
  bool Admits(const ArkNode* node) const;
  bool MoveCaret(ArkNode* node);
  void SelectionChanged(ArkNode* node);
  void ClearSelectionList();
  void PutFirst(ArkNode* node);
  void TakeOut(ArkNode* node);
  ArkNode* NearestWithId(const GUID& id);
  void SetMarked(ArkNode* node, bool marked);

  // Commands.
  DataImport& Import();
  // The category of an item (the root category for none or the root position).
  Face<ICategory> CategoryOf(const ArkNode* node);
  // Pastes the clipboard into the categories (a new one when a host asks for it); whether every
  // import succeeded (a New category dialog cancelled counts as done).
  bool Paste(std::vector<ItemInfo> targets);
  // Renames an object item; whether the server took the name.
  bool RenameObject(const ItemInfo& object, const std::string& text);
  // Tells the user, once the command's work is over (a timer's tick), that the server cannot be
  // reached.
  void TellServerUnreachable();
  void ShowServerUnreachable();
  // Lets the menu host add its entries to the popup about to be shown.
  void OfferMenuToHost(HMENU popup, bool onItem);
  // Removal (ArkTreeCoreRemove.cpp): moves the selection away from the listed items.
  void MoveSelectionOff(const std::vector<ArkNode*>& listed);

  std::unique_ptr<ArkTreeSource> source_;
  std::unique_ptr<ArkTreeImages> images_;
  ArkTreeItems items_;
  ArkTreeListener quiet_;
  ArkTreeListener* listener_ = &quiet_;
  ArkTreeTimers* timers_ = nullptr;
  ActionFirer* firer_ = nullptr;

  bool showRoot_ = false;
  TreeOptions options_;
  bool readOnly_ = false;
  bool dialogBusy_ = false;
  bool rebuildDeferred_ = false;

  Face<ArkTreeEvtHandler> sink_;
  bool live_ = false;
  std::vector<ItemKey> pending_;
  int retries_ = 0;
  Face<ICategory> pendingNew_;
  ItemKey pendingNewUnder_ = 0;
  ItemKey dropTarget_ = 0;

  std::vector<ItemKey> selection_;
  ItemKey caret_ = 0;
  ItemKey anchor_ = 0;
  ItemKey noEdit_ = 0;
  ItemKey contextItem_ = 0;
  ItemKey dropHighlight_ = 0;
  bool contextMenuActive_ = false;
  bool hasFocus_ = false;
  SelectionRequest request_;
  int markedCount_ = 0;
  // A press on a selected item waiting for its release.
  struct PendingClick {
    ItemKey key = 0;
    bool ctrl = false;
    bool shift = false;
  };
  std::optional<PendingClick> pendingClick_;

  HWND owner_ = nullptr;
  struct MenuHost {
    HWND window = nullptr;
    HWND from = nullptr;
    UINT id = 0;
  } menuHost_;
  std::unique_ptr<DataImport> import_;
  FacePtr<DataExport::DataSource> exportSource_;
  Face<ArkDropTarget> dropSink_;
  bool dragging_ = false;
  std::optional<bool> pasteState_;
  ItemKey pasteStateFor_ = 0;
};
