// TreeFace: the category tree pane: the browser's top-left pane and controller, and, built again
// in the explorer bar (explorerbar/WebPane), the bar's tree over the web host's page. It hosts the
// category picker (by class id) with the page commands' vertical tool bar beside it, and drives
// the view of its pages through IESherpa:
//  - the picker's selection navigates the view to what the object shows: a web clipping's own
//    page, or the object's summary page under tamsel:;
//  - a page the view arrives at by any other road (a link, the Go-to-URL box, another process)
//    selects its category or object in the picker and the annotation pane, without navigating
//    again;
//  - a small indicator runs while a page loads, a captured clipping's page gets its header, and
//    the frame retitles itself when a page is complete.
// Everything runs on the user-interface thread.
#pragma once

#include <memory>
#include <string>

#include "Common/COM/Face.h"
#include "Common/COM/FacePtr.h"
#include "Common/UI/ToolbarPane.h"
#include "browser/PageCommands/PageCommandHost.h"
#include "browser/PageCommands/PageCommands.h"
#include "browser/TreePane/ActivityIndicator.h"
#include "browser/TreePane/PageChangeWatch.h"
#include "browser/TreePane/PageDragHandle.h"
#include "client/ActionManager/ActionManager.h"
#include "client/IESherpa/IESherpa.h"
#include "client/LocationFace.h"
#include "client/MappedWebs.h"
#include "client/StockWeb.h"
#include "picker/interfaces/ArkChooser.h"
#include "platform/com/connectionpoints.h"
#include "platform/ui/control_host.h"
#include "platform/ui/window.h"

class AnnotationPane;
class PageView;
class TreeSinker;
class BrowserEventSink;

class TreeFace : public Window, public BrowserSource, public PageCommandHost {
 public:
  // The picker's settings text.
  static constexpr const char kSettings[] = "Tamsel Categories";

  // What the pane's build holds beside the picker and the tool bar: the browser's has the
  // activity indicator and the drag handle, and a context menu with "Open a URL".
  struct Parts {
    bool indicators = true;
    bool contextMenu = true;
  };

  TreeFace() : TreeFace(Parts{}) {}
  explicit TreeFace(Parts parts);
  ~TreeFace() override;

  void SetAnnotationPane(AnnotationPane* pane) { annotation_ = pane; }
  // The view the pane drives; without one, the pane's own GetBrowser answers.
  void SetHtmlView(PageView* view) { view_ = view; }
  // The window told when the page shown has changed (WM_NOTIFY, kPageChangedNotify, 0).
  void SetFrame(HWND frame) { frame_ = frame; }

  // Makes the tool bar, the indicator, the action manager, the picker and the connection to the
  // browser's events, then lays them out. Once, after the panes exist.
  void CreateChildren();

  // Selects the id in the picker (firing the selection when flag is TRUE) and shows it in the
  // annotation pane; navigates nothing itself. Whether the picker selected it.
  bool SelectInPicker(const GUID& id, BOOL flag);
  // The browser's page title and its URL (canonical).
  std::string GetLocationName();
  std::string GetCurrentUrl();

  // Navigates the view to a URL given from outside the picker (the Go-to-URL box): only URLs of
  // the allowed schemes (NavigationPolicy.h); false for others and for empty text.
  bool NavigateToUrl(const std::string& url);

  // From the picker's sink: the user selected the object.
  void NavigateToObject(const GUID& id);
  // From the picker's sink: an item was updated (the root: the picker connected to its server
  // again). The watch of the tree's changes is attached again when its server is gone, and the
  // page shown, which may have missed changes, reloaded then.
  void OnItemUpdated(const GUID& id);
  // From the browser: the top frame arrived at a page, and its document completed.
  void OnNavigateComplete(const std::string& url);
  void OnDocumentComplete(const std::string& url);

  // BrowserSource: the view's browser.
  Face<IWebBrowser2> GetBrowser() override;

  // PageCommandHost
  IESherpa& Sherpa() override { return sherpa_; }
  StockWeb* CurrentObject() override { return current_.p; }
  GUID CurrentId() const override { return currentId_; }
  std::string CurrentUrl() override { return GetCurrentUrl(); }
  bool OnObjectPage() override;
  BOOL NavigateTo(const GUID& id, BOOL force) override;
  // With flag TRUE (a new clipping to show): the view shows it at once and the picker selects it
  // as soon as it has it. Otherwise SelectInPicker without firing.
  void ShowCategory(const GUID& id, BOOL flag) override;
  ActionManager* Actions() override { return actions_.p; }
  HWND Window() override { return Handle(); }
  INT_PTR RunAboutBox() override;

  // The current category or object and the page's URL: what the drag handle offers.
  PageDragHandle::Offer DragOffer();

  // "Open a URL": asks for an address and shows it; says why when it cannot.
  void OpenUrl();
  // Shows the text to the user for a few seconds beside the tool bar; the last note shown.
  void ShowNote(const std::string& text);
  const std::string& LastNote() const { return lastNote_; }
  // A change event of the tree: the category it happened in (GUID_NULL for a name or property)
  // and the item it names. The page shown is reloaded when they name it or one of its items; when
  // the item shown has left the store, its parent's page shows instead (the tree's page when the
  // parent went too).
  void OnTreeChange(const GUID& category, const GUID& item);

  // What tests look at.
  IArkChooser* Picker() const { return picker_.p; }
  HWND PickerWindow() const { return pickerHost_.ControlWindow(); }
  ActivityIndicator& Indicator() { return indicator_; }
  PageDragHandle& DragHandle() { return dragHandle_; }
  ToolbarPane& Toolbar() { return toolbar_; }
  PageCommands* Commands() const { return commands_.get(); }
  bool HeaderInserted() const { return headerInserted_; }
  const std::string& NavigatedUrl() const { return currentUrl_; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCmdMsg(UINT id, int code) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  // The page command a tool bar button runs, where the build numbers its buttons otherwise
  // (ButtonOf is the other way round).
  virtual UINT PageCommandOf(UINT button) const { return button; }
  // Listening to the browser's events (DWebBrowserEvents2 on its connection point), and no more.
  void ConnectBrowserEvents();
  void DisconnectBrowserEvents();
  // The captured clipping's header, written into the top of the page that shows a stored clip
  // and does not have it yet.
  void AddClipHeader();
  // The next page completed gets the clip header again.
  void ForgetClipHeader() { headerInserted_ = false; }
  IUnknown* PickerControl() const { return pickerHost_.Unknown(); }
  AnnotationPane* Annotation() const { return annotation_; }

 private:
  void CreatePicker();
  void Layout(int cx, int cy);
  // Which category or object the URL shows; it becomes the current id and is selected.
  void Recognise(const std::string& url);
  bool IsShowing(const GUID& id);
  bool IsTopFrame(const std::string& url);
  // The activity indicator runs while a page loads (in a build that has it).
  void ShowIndicator(bool loading);
  void ContextMenu(int x, int y);
  void DisconnectAll();
  // The tool bar's commands and its state query, for the page commands.
  void RunPageCommand(UINT id);
  void UpdatePageCommands();
  // "clip": a new clipping of the page, and a note that says what became of it.
  void CaptureWithNote();
  // An edit of a page that is no clipping: the user is told that a clipping is made first.
  bool ConfirmEditMakesClipping();
  // Whether the item is a subcategory or object of the category.
  static bool HoldsItem(const GUID& category, const GUID& item);
  // Whether the store holds a category or object of that id.
  static bool IsStored(const GUID& id);
  // When the item shown, last taken from a category, has left the store: that category's page
  // (the tree's when it went too) is shown and selected. Whether it was.
  bool LeaveGoneItem();
  void OnTimer(UINT_PTR id);

  Parts parts_;
  std::string settings_ = kSettings;
  ControlHost pickerHost_;
  Face<IArkChooser> picker_;
  TreeSinker* sink_ = nullptr;          // one reference
  BrowserEventSink* events_ = nullptr;  // one reference
  Face<IConnectionPoint> eventsPoint_;  // where events_ is advised
  DWORD eventsCookie_ = 0;
  IESherpa sherpa_{this};
  ActivityIndicator indicator_;
  PageDragHandle dragHandle_{[this] { return DragOffer(); }};
  MappedWebs webs_;
  LocationFace locations_;
  FacePtr<StockWeb> current_;
  GUID currentId_ = GUID_NULL;
  std::string currentUrl_;
  bool headerInserted_ = false;
  bool refreshPending_ = false;
  ToolbarPane toolbar_;
  AnnotationPane* annotation_ = nullptr;
  PageView* view_ = nullptr;
  HWND frame_ = nullptr;
  IPtr<ActionManager> actions_;
  std::shared_ptr<PageCommands> commands_;  // held by a command or state read that runs
  PageChangeWatch* watch_ = nullptr;        // one reference
  GUID selectWhenShown_ = GUID_NULL;        // to be selected once the picker has it
  GUID takenItem_ = GUID_NULL;              // the item shown, taken from takenFrom_
  GUID takenFrom_ = GUID_NULL;
  int selectTries_ = 0;
  std::string lastNote_;
};
