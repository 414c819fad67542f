/*
 * Keeps a category picker, a web view and the server's tree in step. A choice goes through
 * NavigateTo to the view; the view's events come back through Recognise, which works out the item
 * behind the address and selects it in the picker without firing. Changes in the tree arrive in
 * OnTreeChange, which sets timers, and OnTimer then reloads, leaves or selects. currentId_,
 * current_ and currentUrl_ hold what the pane takes to be shown, and many steps compare them with
 * the view's real address. DisconnectAll undoes the connections and can run more than once.
 */
#include "browser/TreePane/TreeFace.h"

#include <strings.h>

#include <QPainter>
#include <QToolTip>

#include "Common/PathText.h"
#include "Common/ReportMacros.h"
#include "browser/TreePane/AnnotationPane.h"
#include "browser/TreePane/BrowserDialogs.h"
#include "browser/TreePane/BrowserEventSink.h"
#include "browser/TreePane/BrowserUtilities.h"
#include "browser/TreePane/NavigationPolicy.h"
#include "browser/TreePane/PageView.h"
#include "browser/TreePane/TreePaneIds.h"
#include "browser/TreePane/TreeSinker.h"
#include "client/HtmlSummary/ClipHeader.h"
#include "client/NavigateUrl.h"
#include "client/PelServices.h"
#include "client/StockIds.h"
#include "pageserver/TamselUrl/TamselUrl.h"
#include "picker/interfaces/ArkChooserMenu.h"
#include "platform/base/files.h"
#include "platform/base/messagebox.h"
#include "platform/ui/colors.h"
#include "platform/ui/keys.h"
#include "platform/ui/menus.h"
#include "platform/ui/resources.h"
#include "platform/ui/toolbar_messages.h"
#include "platform/ui/window_api.h"
#include "store/interfaces/PelItem.h"

namespace {

// The picker's options: objects shown, its tool bar, the context menu and the selection shown
// without the focus.
constexpr DWORD kPickerOptionsA = 0x00010101;
constexpr DWORD kPickerOptionsB = 0x01000001;

// Timers of the pane: the page reloaded a moment after the changes that name it (one reload for
// a burst of changes); a new item looked for in the picker until it has it.
constexpr UINT_PTR kReloadTimer = 3201;
constexpr UINT kReloadDelayMs = 150;
constexpr UINT_PTR kSelectTimer = 3202;
constexpr UINT kSelectRetryMs = 400;
constexpr int kMaxSelectTries = 8;
constexpr int kNoteMs = 5000;

constexpr char kEditMakesClipping[] =
    "This page is not a clipping. To keep your change, Tamsel makes a new clipping of the page in "
    "My New Clips, with the change, and shows it.";
constexpr char kOpenUrlHelp[] =
    "\". Give a web address (http, https or ftp), a tamsel: address, or the full path of a "
    "document on this computer.";

bool IsEditCommand(UINT id) {
  using namespace PageCommandIds;
  return id == kDelete || id == kCrop || id == kHighlight || id == kStrike;
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

TreeFace::TreeFace(Parts parts) : parts_(parts) {}

TreeFace::~TreeFace() {
  // Done while the members still exist; WM_DESTROY runs it again and finds nothing left to undo.
  DisconnectAll();
  DestroyWindow();
}

Face<IWebBrowser2> TreeFace::GetBrowser() {
  return view_ ? view_->GetBrowser() : Face<IWebBrowser2>();
}

// The order matters: the drag handle is placed by the tool bar's fitted height, and Layout moves
// nothing until the picker has a window.
void TreeFace::CreateChildren() {
  RECT client{0, 0, 0, 0};
  GetClientRect(Handle(), &client);
  const int cx = RectWidth(client);
  if (toolbar_.Create(Handle(), RECT{cx - 18, 20, cx, 300}, kPageToolbarId,
                      PageCommandIds::kToolbarResource, PageCommandIds::kHotBitmap, TRUE, FALSE,
                      PageCommandIds::kMaskColour)) {
    toolbar_.Toolbar()->ShowText(FALSE);
    toolbar_.FitToolbar(TRUE, TRUE);
    const UINT editMode = ButtonOf(PageCommandIds::kEditMode);
    if (!toolbar_.Toolbar()->SendMessage(TB_ISBUTTONHIDDEN, editMode, 0))
      toolbar_.Toolbar()->SendMessage(TB_HIDEBUTTON, editMode, MAKELONG(TRUE, 0));
  }
  if (parts_.indicators) {
    // Made without WS_VISIBLE: ShowIndicator shows it while a page loads.
    indicator_.Create(Handle(), RECT{cx - 45, 6, cx, 16}, kPageToolbarId + 1, WS_CHILD);
    const RECT bar = GetWindowRectInParent(toolbar_.Handle());
    dragHandle_.Create(Handle(),
                       RECT{cx - PageDragHandle::kSize - 1, bar.bottom + 4, cx - 1,
                            bar.bottom + 4 + PageDragHandle::kSize},
                       kPageToolbarId + 2, WS_CHILD | WS_VISIBLE);
  }
  if (!actions_.p) actions_ = new ActionManager;
  if (!commands_) commands_ = std::make_shared<PageCommands>(*this);
  CreatePicker();
  ConnectBrowserEvents();
  if (!watch_) {
    watch_ = PageChangeWatch::Make(
        [this](const GUID& category, const GUID& item) { OnTreeChange(category, item); });
    watch_->Attach(false);
  }
  Layout(cx, RectHeight(client));
}

void TreeFace::CreatePicker() {
  if (picker_.p) return;
  if (!pickerHost_.HasControl() &&
      FAILED(pickerHost_.Create(CLSID_ArkChooser, Handle(), RECT{3, 3, 100, 300},
                                kArkChooserWindowId)))
    return;
  if (FAILED(pickerHost_.Query(&picker_.p)) || !picker_.p) return;
  TreeSinker* sink = new TreeSinker(this);
  sink->AddRef();
  // An earlier sink may still be held by the control, so it is detached from the pane before its
  // reference goes.
  if (sink_) {
    sink_->Detach();
    sink_->Release();
  }
  sink_ = sink;
  sink_->AttachToOcx(pickerHost_.Unknown());
  if (FAILED(picker_->SetOptions(kPickerOptionsA, kPickerOptionsB, FALSE)) ||
      FAILED(picker_->SetSettingsText(settings_.c_str())))
    REPORT_FAILURE("Configuring category picker.  Failed to accept m_settings.");
}

void TreeFace::ConnectBrowserEvents() {
  // A cookie other than 0 means connected. Without a browser yet nothing is changed, so the call
  // can be repeated later.
  if (eventsCookie_) return;
  Face<IWebBrowser2> browser = GetBrowser();
  Face<IConnectionPointContainer> points;
  if (browser.IsEmpty() || FAILED(QueryInterfaceOf(browser.p, &points.p)) || !points.p) return;
  if (FAILED(points->FindConnectionPoint(IID_OF(DWebBrowserEvents2), &eventsPoint_.p)) ||
      !eventsPoint_.p)
    return;
  if (!events_) {
    events_ = new BrowserEventSink([this](const std::string& url) { OnNavigateComplete(url); },
                                   [this](const std::string& url) { OnDocumentComplete(url); });
    events_->AddRef();
  }
  if (FAILED(eventsPoint_->Advise(events_, &eventsCookie_))) {
    eventsCookie_ = 0;
    eventsPoint_.Release();
  }
}

void TreeFace::DisconnectBrowserEvents() {
  if (eventsCookie_ && eventsPoint_.p) eventsPoint_->Unadvise(eventsCookie_);
  eventsCookie_ = 0;
  eventsPoint_.Release();
}

void TreeFace::DisconnectAll() {
  // Gone first, because a command still running compares this member with its own copy to see
  // whether the pane has closed.
  commands_.reset();
  if (watch_) {
    // Silenced before Detach, whose calls to the server could let further events in while the pane
    // is being taken down.
    watch_->Silence();
    watch_->Detach();
    std::exchange(watch_, nullptr)->Release();
  }
  if (sink_) {
    sink_->DisconnectFromSinks(pickerHost_.Unknown());
    sink_->Detach();
    std::exchange(sink_, nullptr)->Release();
  }
  DisconnectBrowserEvents();
  if (events_) {
    events_->Detach();
    std::exchange(events_, nullptr)->Release();
  }
  if (actions_.p) {
    actions_->CloseAll();
    actions_ = nullptr;
  }
  picker_.Release();
  pickerHost_.Destroy();
}

// The tool bar, the drag handle and the sign keep their size and top and follow the right edge;
// the picker takes the rest. With a width of 200 and a bar of 18, the bar starts at 182 and the
// picker runs from 4 to 181.
void TreeFace::Layout(int cx, int cy) {
  HWND pickerWindow = pickerHost_.ControlWindow();
  if (!pickerWindow) return;
  int barLeft = cx;
  if (HWND bar = toolbar_.Handle()) {
    const RECT old = GetWindowRectInParent(bar);
    const RECT next{cx - RectWidth(old), old.top, cx, old.bottom};
    MoveWindowIfChanged(bar, old, next);
    barLeft = next.left;
  }
  if (HWND handle = dragHandle_.Handle()) {
    const RECT old = GetWindowRectInParent(handle);
    MoveWindowIfChanged(handle, old, RECT{cx - RectWidth(old) - 1, old.top, cx - 1, old.bottom});
  }
  if (HWND sign = indicator_.Handle()) {
    const RECT old = GetWindowRectInParent(sign);
    MoveWindowIfChanged(sign, old, RECT{cx - RectWidth(old), old.top, cx, old.bottom});
  }
  const RECT old = GetWindowRectInParent(pickerWindow);
  MoveWindowIfChanged(pickerWindow, old, RECT{4, old.top, barLeft - 1, cy});
}

bool TreeFace::SelectInPicker(const GUID& id, BOOL flag) {
  bool selected = false;
  if (picker_.p) selected = picker_->SelectCategory(id, flag) == S_OK;
  if (annotation_) annotation_->SetObject(id);
  return selected;
}

std::string TreeFace::GetLocationName() { return sherpa_.GetLocationName(); }

std::string TreeFace::GetCurrentUrl() { return CanonicalUrl(sherpa_.GetUrl()); }

bool TreeFace::NavigateToUrl(const std::string& url) {
  // A refusal is told by false; the current item stays as it is until the view reports the new
  // page.
  if (url.empty() || !IsNavigableUrl(url)) return false;
  return sherpa_.Navigate(url);
}

void TreeFace::OnItemUpdated(const GUID&) {
  // Changes made while the watch was cut off were not heard, so a page built from the tree is
  // loaded again after it is attached anew.
  if (watch_ && watch_->AttachedAnew() && currentId_ != GUID_NULL && IsShowing(currentId_))
    SetTimer(Handle(), kReloadTimer, kReloadDelayMs, nullptr);
}

void TreeFace::NavigateToObject(const GUID& id) {
  // The user's own selection ends the wait for a new item.
  selectWhenShown_ = GUID_NULL;
  // Tells OnNavigateComplete to refresh the picker too; set before the navigation that it waits
  // for.
  refreshPending_ = true;
  NavigateTo(id, FALSE);
  if (annotation_) annotation_->SetObject(id);
}

bool TreeFace::OnObjectPage() {
  // The user may have followed a link since, so current_ counts only while the view is still at
  // the address it was sent to.
  return current_.p && !currentUrl_.empty() && SameUrl(currentUrl_, sherpa_.GetUrl());
}

bool TreeFace::IsShowing(const GUID& id) {
  GUID shown = GUID_NULL;
  // True only for an address that itself names the item; a clipping shown through its file does
  // not count.
  return ArkIdOfTamselUrl(sherpa_.GetUrl(), &shown) && shown == id;
}

// FALSE comes back only when an item's index path leads to no file. A refused or empty address
// gives TRUE with no navigation, and the current item has changed by then in either case.
BOOL TreeFace::NavigateTo(const GUID& id, BOOL force) {
  if (!force) {
    if (OnObjectPage() && id == currentId_) return TRUE;
    if (IsShowing(id)) return TRUE;
  }
  currentId_ = id;
  current_ = new StockWeb(id);
  std::string target;
  try {
    if (current_->BindToEnvelope()) {
      const std::string index = current_->GetIndexURI();
      // An index is either an address, used as it is, or a local path, whose folder and file are
      // tested before it becomes a file URL.
      if (PathText::IsUrl(index)) {
        target = index;
      } else {
        const std::string folder = StripLastPathComponent(index);
        const std::string name = PathText::StripPath(index);
        if (name.empty() || !PathFileExists(folder.c_str()) || !FileExistsIn(folder, name))
          return FALSE;
        target = PathText::ToUrl(index);
      }
    }
  } catch (...) {
    REPORT_FAILURE("Navigating to a new URL");
  }
  // An item without an envelope has no page of its own, so it gets an address made from its id.
  if (target.empty() && !current_->envelope.p) target = BuildNavigateUrlForCommand(id, 0);
  // A stored address leads only where the view may go.
  if (target.empty() || !IsNavigableUrl(target)) return TRUE;
  // Stored before Navigate, so that the events this sets off recognise the address as the current
  // item's.
  currentUrl_ = CanonicalUrl(target);
  headerInserted_ = false;
  sherpa_.Navigate(target);
  return TRUE;
}

// The control reports each frame's navigation; only the one whose address equals the view's own is
// the page.
bool TreeFace::IsTopFrame(const std::string& url) { return SameUrl(url, sherpa_.GetUrl()); }

void TreeFace::ShowIndicator(bool loading) {
  if (!indicator_.Handle()) return;
  if (loading) {
    ShowWindow(indicator_.Handle(), SW_SHOW);
    indicator_.Start();
  } else {
    indicator_.Stop();
    ShowWindow(indicator_.Handle(), SW_HIDE);
  }
}

void TreeFace::OnNavigateComplete(const std::string& url) {
  if (!IsTopFrame(url)) return;
  // The page follows the tree's changes: on a server started anew too.
  if (watch_) watch_->AttachedAnew();
  headerInserted_ = false;
  ShowIndicator(false);
  Recognise(url);
  // Refreshed once for a navigation that came through NavigateToObject, not for links followed in
  // the page.
  if (refreshPending_ && picker_.p) picker_->Refresh();
  refreshPending_ = false;
}

void TreeFace::Recognise(const std::string& url) {
  headerInserted_ = false;
  // The item is sought in order: the id in the address, the item just navigated to, the stored
  // pages by address, and last the stored file locations. What is found nowhere becomes GUID_NULL.
  GUID answer = GUID_NULL;
  ArkIdOfTamselUrl(url, &answer);
  // Another address than the one navigated to ends the tie to the old item.
  if (!SameUrl(url, currentUrl_)) {
    current_ = nullptr;
    currentUrl_ = CanonicalUrl(url);
  }
  // It runs from here until OnDocumentComplete stops it.
  ShowIndicator(true);
  if (answer == GUID_NULL && OnObjectPage()) answer = current_->id;
  if (answer == GUID_NULL) {
    const GUID mapped = webs_.Find(url);
    current_ = new StockWeb(mapped);
    // A known address counts only when its item can still be bound; otherwise the search goes on
    // by path.
    if (mapped != GUID_NULL && current_->BindToEnvelope()) answer = mapped;
    if (answer == GUID_NULL) {
      const std::string path = PathText::FromUrl(url);
      const GUID located = path.empty()
                               ? GUID_NULL
                               : GUID(locations_.FindFirst(PathText::UniversalPath(path).c_str()));
      if (located != GUID_NULL) {
        current_ = new StockWeb(located);
        answer = located;
      }
    }
  }
  currentId_ = answer;
  // FALSE keeps this selection from starting a navigation of its own, which would go round in a
  // circle.
  SelectInPicker(answer, FALSE);
}

void TreeFace::OnDocumentComplete(const std::string& url) {
  if (!IsTopFrame(url)) return;
  AddClipHeader();
  ShowIndicator(false);
  if (!OnObjectPage()) current_ = nullptr;
  // The code travels in wParam and lParam is 0, so the receiver must not read a header through it.
  if (frame_) ::SendMessage(frame_, WM_NOTIFY, kPageChangedNotify, 0);
}

void TreeFace::AddClipHeader() {
  // Each test must hold before the page is touched: an item, no header yet, the view still on its
  // address, and an envelope.
  if (!current_.p || headerInserted_ || !OnObjectPage() || !current_->BindToEnvelope()) return;
  if (current_->envelope->IsLinkOnly() == S_OK) return;
  // Set before writing, so a header that fails is not tried again until the next navigation clears
  // the mark.
  headerInserted_ = true;
  ClipHeader header(current_);
  if (!header.Write(true)) return;
  Face<IHTMLDocument2> document = sherpa_.GetDocument();
  Face<IHTMLElement> body;
  if (document.p && SUCCEEDED(document->get_body(&body.p)) && body.p)
    body->insertAdjacentHTML("afterBegin", header.text.c_str());
}

void TreeFace::ContextMenu(int x, int y) {
  HMENU menu = LoadMenu(BrowserModule(), IDR_TREE_CONTEXT);
  if (!menu) return;
  // TPM_RETURNCMD gives the choice back as the result, or 0 when the menu is dismissed, so no
  // command is posted.
  const UINT chosen =
      TrackPopupMenu(GetSubMenu(menu, 0), TPM_RETURNCMD | TPM_NONOTIFY, x, y, 0, Handle(), nullptr);
  DestroyMenu(menu);
  if (chosen == ID_OPEN_URL) OpenUrl();
}

void TreeFace::OpenUrl() {
  URLNavQuery query;
  if (query.DoModal(Handle()) != IDOK) return;
  const std::string text = Trimmed(query.GetUrl());
  if (text.empty()) return;
  std::string target = text;
  // A document of this computer given by its path is shown through its file URL.
  if (text.front() == '/') {
    if (!PathFileExists(text.c_str())) {
      MessageBox(Handle(), ("There is no file or folder \"" + text + "\".").c_str(), "Open a URL",
                 MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    target = PathText::ToUrl(text);
  }
  if (NavigateToUrl(target)) return;
  MessageBox(Handle(), ("Tamsel cannot show \"" + text + kOpenUrlHelp).c_str(), "Open a URL",
             MB_OK | MB_ICONEXCLAMATION);
}

void TreeFace::ShowCategory(const GUID& id, BOOL flag) {
  // Without the flag the picker and annotation follow, and the view stays on its page.
  if (!flag) {
    SelectInPicker(id, FALSE);
    return;
  }
  // Shown at once; selected as soon as the picker has it (a new clipping reaches the tree only
  // with the server's event).
  NavigateTo(id, TRUE);
  if (annotation_) annotation_->SetObject(id);
  selectWhenShown_ = id;
  selectTries_ = 0;
  // Called directly for the first try; it also ends a timer left from an earlier search.
  OnTimer(kSelectTimer);
}

// Looks one level down, at subcategories first and then at objects; a server that fails counts as
// not holding the item.
bool TreeFace::HoldsItem(const GUID& category, const GUID& item) {
  if (category == GUID_NULL || item == GUID_NULL) return false;
  try {
    Interface<ICategory> holder = PelServices().GetCategory(category);
    if (holder.IsEmpty()) return false;
    Face<ICategoryEnum> subcats;
    if (SUCCEEDED(holder->ListSubcats(&subcats.p)) && subcats.p && subcats->HasObject(item) == S_OK)
      return true;
    subcats.p = nullptr;
    Face<IObjectEnum> objects;
    if (SUCCEEDED(holder->ListDecreed(&objects.p)) && objects.p && objects->HasObject(item) == S_OK)
      return true;
    objects.p = nullptr;
  } catch (...) {
  }
  return false;
}

// A doubt counts as stored, because a false answer makes the pane leave the page. An object that
// cannot be opened is taken as gone.
bool TreeFace::IsStored(const GUID& id) {
  // A deleted item has no parent left (the server may still hold it a while); an item taken from
  // its last category goes to "Removed Items" before it leaves that category.
  try {
    if (id == ArkID_CategoryTree) return true;
    if (Interface<ICategory> category = PelServices().GetCategory(id); !category.IsEmpty()) {
      Face<IObjectEnum> parents;
      if (FAILED(category.p->ListParentSet(&parents.p)) || !parents.p) return true;
      return parents->HasMore() == S_OK;
    }
    Face<IPelItem> object;
    object.p = PelServices::CoCreateA<IPelItem>(CLSID_PelItem);
    if (!object.p || FAILED(object->Open(id))) return false;
    Face<IGuidList> parents;
    LONG count = 0;
    if (FAILED(object->GetParentList(&parents.p)) || !parents.p) return true;
    return FAILED(parents->GetLength(&count)) || count > 0;
  } catch (...) {
  }
  return true;
}

bool TreeFace::LeaveGoneItem() {
  // Both are cleared as they are read, so one removal is judged once. If the user has moved on
  // meanwhile, the item is no longer the current one and nothing happens.
  const GUID item = std::exchange(takenItem_, GUID_NULL);
  const GUID from = std::exchange(takenFrom_, GUID_NULL);
  if (item == GUID_NULL || item != currentId_ || IsStored(item)) return false;
  // Without a server to ask, nothing is known to be gone.
  if (PelServices().GetCategory(ArkID_CategoryTree).IsEmpty()) return false;
  // The category may have gone along with the item; the root of the tree is then shown.
  const GUID shown = PelServices().GetCategory(from).IsEmpty() ? ArkID_CategoryTree : from;
  NavigateTo(shown, TRUE);
  SelectInPicker(shown, FALSE);
  return true;
}

void TreeFace::OnTreeChange(const GUID& category, const GUID& item) {
  // The picker hears of the new item too, as this event arrives: it is selected a moment later.
  if (selectWhenShown_ != GUID_NULL && item == selectWhenShown_)
    SetTimer(Handle(), kSelectTimer, kReloadDelayMs, nullptr);
  // The item shown was taken from a category, whatever its page: when it has left the store, its
  // page gives way (a moment later, once the deletion is done).
  if (category != GUID_NULL && item != GUID_NULL && item == currentId_) {
    takenItem_ = item;
    takenFrom_ = category;
    SetTimer(Handle(), kReloadTimer, kReloadDelayMs, nullptr);
  }
  // Only the summary page of a category or object is built from the tree; a clipping's or a web
  // page is not.
  if (currentId_ == GUID_NULL || !IsShowing(currentId_)) return;
  // Three changes matter: something added to or taken from the shown category, the shown item
  // itself, and a new name or property of something it holds directly. The last asks the server
  // and so is tested last.
  if (category == currentId_ || item == currentId_ ||
      (category == GUID_NULL && HoldsItem(currentId_, item)))
    SetTimer(Handle(), kReloadTimer, kReloadDelayMs, nullptr);
}

void TreeFace::OnTimer(UINT_PTR id) {
  if (id == kReloadTimer) {
    KillTimer(Handle(), kReloadTimer);
    // Tried before the reload, which would ask for the page of an item that is gone.
    if (LeaveGoneItem()) return;
    if (currentId_ != GUID_NULL && IsShowing(currentId_)) NavigateTo(currentId_, TRUE);
  } else if (id == kSelectTimer) {
    KillTimer(Handle(), kSelectTimer);
    if (selectWhenShown_ == GUID_NULL || !picker_.p) return;
    // Selected without firing: a tree that lacks it yet selects nothing; one that has it already
    // leaves it as it is.
    picker_->SelectCategory(selectWhenShown_, FALSE);
    // A success is not told apart from a miss, so the tries run out by count or end when the user
    // chooses something.
    if (++selectTries_ >= kMaxSelectTries)
      selectWhenShown_ = GUID_NULL;
    else
      SetTimer(Handle(), kSelectTimer, kSelectRetryMs, nullptr);
  }
}

void TreeFace::ShowNote(const std::string& text) {
  lastNote_ = text;
  FlatToolbar* bar = toolbar_.Toolbar();
  if (!bar || !bar->Widget()) return;
  RECT button{0, 0, 0, 0};
  bar->SendMessage(TB_GETRECT, ButtonOf(PageCommandIds::kCapture),
                   reinterpret_cast<LPARAM>(&button));
  const QRect area(button.left, button.top, RectWidth(button), RectHeight(button));
  // The note stands under the capture button and goes after 5 seconds, or when the pointer leaves
  // the button's area.
  QToolTip::showText(bar->Widget()->mapToGlobal(area.bottomLeft()), QString::fromStdString(text),
                     bar->Widget(), area, kNoteMs);
}

void TreeFace::CaptureWithNote() {
  if (view_ && view_->ShowsErrorPage()) {
    MessageBeep(MB_ICONINFORMATION);
    ShowNote("There is nothing to clip: the page could not be loaded.");
    return;
  }
  const std::shared_ptr<PageCommands> commands = commands_;
  if (!commands) return;
  FacePtr<StockWeb> made = commands->CaptureClip();
  if (!made) {
    ShowNote("Nothing was clipped.");
    return;
  }
  ShowNote("Clipped into My New Clips as \"" + PelServices().GetObjectName(made->id, 1) + "\".");
}

// True means go on: the user is asked only when the edit would make a new clipping. An error page
// refuses with a beep and no question.
bool TreeFace::ConfirmEditMakesClipping() {
  if (view_ && view_->ShowsErrorPage()) {
    MessageBeep(MB_ICONINFORMATION);
    return false;
  }
  if (!commands_ || !commands_->EditMakesNewClipping()) return true;
  return MessageBox(Handle(), kEditMakesClipping, "Tamsel", MB_OKCANCEL | MB_ICONINFORMATION) ==
         IDOK;
}

PageDragHandle::Offer TreeFace::DragOffer() {
  PageDragHandle::Offer offer;
  offer.id = currentId_;
  if (offer.id != GUID_NULL) offer.category = StockWeb(offer.id).IsCategory();
  offer.url = GetCurrentUrl();
  return offer;
}

INT_PTR TreeFace::RunAboutBox() {
  AboutBox about;
  return about.DoModal(Handle());
}

void TreeFace::RunPageCommand(UINT id) {
  // A command calls the server and may ask the user: the loop meanwhile runs what comes, and the
  // pane may close. The commands stay while one runs.
  const std::shared_ptr<PageCommands> commands = commands_;
  if (!commands) return;
  if (id == PageCommandIds::kCapture) {
    CaptureWithNote();
    return;
  }
  if (IsEditCommand(id) && !ConfirmEditMakesClipping()) return;
  // The question above may have let the pane close; the commands are then no longer the pane's and
  // do not run.
  if (commands_ == commands) commands->Execute(id);
}

void TreeFace::UpdatePageCommands() {
  // Reading the states calls the server, and the loop meanwhile runs what comes (the pane may
  // close, another page may be shown): the commands stay for the read, and the tool bar is looked
  // up after it.
  const std::shared_ptr<PageCommands> commands = commands_;
  if (!commands || !toolbar_.Toolbar()) return;
  const PageCommands::ButtonStates states = commands->ReadButtonStates();
  FlatToolbar* bar = toolbar_.Toolbar();
  if (commands_ != commands || !bar) return;
  // Applied first, since the lines below overrule it for the capture and edit buttons.
  commands->ShowButtonStates(*bar, states);
  // The web engine's error page is nothing to clip or edit.
  if (view_ && view_->ShowsErrorPage()) {
    using namespace PageCommandIds;
    for (UINT id : {kCapture, kDelete, kCrop, kHighlight, kStrike})
      bar->SendMessage(TB_ENABLEBUTTON, ButtonOf(id), FALSE);
  } else {
    bar->SendMessage(TB_ENABLEBUTTON, ButtonOf(PageCommandIds::kCapture), TRUE);
  }
}

BOOL TreeFace::OnCmdMsg(UINT id, int code) {
  if (const UINT command = PageCommandOf(id); PageCommands::IsCommand(command)) {
    RunPageCommand(command);
    return TRUE;
  }
  // "Open a URL" of the tree's own menu (the picker's menu carries it) and of the pane's.
  if (id == ID_OPEN_URL && parts_.contextMenu) {
    OpenUrl();
    return TRUE;
  }
  return ::Window::OnCmdMsg(id, code);
}

BOOL TreeFace::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
  // The tool bar asks for its states through this notice, so they are read when it needs them.
  if (header && header->code == FlatToolbar::kStateQuery) {
    UpdatePageCommands();
    if (result) *result = 0;
    return TRUE;
  }
  if (header && header->code == kArkChooserMenuNotify && parts_.contextMenu) {
    HMENU menu = reinterpret_cast<const ArkChooserMenuNotify*>(lParam)->menu;
    // The entry is added to the picker's own menu, and choosing it comes back through OnCmdMsg.
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, ID_OPEN_URL, "Open a URL");
    if (result) *result = 0;
    return TRUE;
  }
  return ::Window::OnNotify(wParam, lParam, result);
}

LRESULT TreeFace::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE: {
      const LRESULT done = ::Window::WindowProc(message, wParam, lParam);
      Layout(LOWORD(lParam), HIWORD(lParam));
      return done;
    }
    case WM_ERASEBKGND:
      if (QPainter* painter = PaintPainter(wParam)) {
        RECT client{0, 0, 0, 0};
        GetClientRect(Handle(), &client);
        painter->fillRect(0, 0, RectWidth(client), RectHeight(client),
                          ColorOf(GetSysColor(COLOR_BTNFACE)));
      }
      return TRUE;
    case WM_PAINT:
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTALLKEYS;
    case WM_CONTEXTMENU:
      if (parts_.contextMenu) ContextMenu(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 0;
    case WM_TIMER:
      OnTimer(static_cast<UINT_PTR>(wParam));
      return 0;
    case WM_DESTROY:
      // The children still exist at this point, so the sinks can be taken off the control before
      // it goes.
      DisconnectAll();
      break;
  }
  return ::Window::WindowProc(message, wParam, lParam);
}
