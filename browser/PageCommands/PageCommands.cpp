/*
 * Runs the tool bar's page commands that leave a clipping's stored page alone, works out the
 * button states, and opens components in windows of their own. Execute maps a command id to its
 * method. Commands that act on the current object get it from CurrentWeb, which hands out a held
 * reference with its envelope bound, so callers use envelope.p without testing it.
 * ReadButtonStates gathers the states from the object and the document, and ShowButtonStates turns
 * them into tool bar messages. Launched windows are kept in hosts_ until a later launch finds them
 * closed.
 */
#include "browser/PageCommands/PageCommands.h"

#include <strings.h>

#include "Common/COM/CoTaskString.h"
#include "Common/COM/UrlHandler.h"
#include "Common/ClientExceptions.h"
#include "Common/PathText.h"
#include "Common/PrimaryDB.h"
#include "Common/ReportMacros.h"
#include "Common/Toolbar/FlatToolbar.h"
#include "client/ActionManager/ActionManager.h"
#include "client/ActionManager/UIHost.h"
#include "client/IESherpa/IESherpa.h"
#include "client/StockDescriptionWeb.h"
#include "platform/base/messagebox.h"
#include "platform/ui/toolbar_messages.h"

using namespace PageCommandIds;

namespace {

// The document's designMode; empty without a document.
std::string DesignMode(IESherpa& sherpa) {
  Face<IHTMLDocument2> document = sherpa.GetDocument();
  CoTaskString mode;
  // The mode arrives in taskMem; AdoptTaskMem has to run before text is read.
  if (document.IsEmpty() || FAILED(document->get_designMode(&mode.taskMem))) return {};
  mode.AdoptTaskMem();
  return mode.text;
}

void SetHidden(FlatToolbar& toolbar, UINT id, bool hidden) {
  // States are refreshed several times a second, so the button is asked first and a hide message
  // goes out only on a change.
  const bool isHidden = toolbar.SendMessage(TB_ISBUTTONHIDDEN, id, 0) != 0;
  if (isHidden != hidden) toolbar.SendMessage(TB_HIDEBUTTON, id, hidden ? TRUE : FALSE);
}

void SetEnabled(FlatToolbar& toolbar, UINT id, bool enabled) {
  toolbar.SendMessage(TB_ENABLEBUTTON, id, enabled ? TRUE : FALSE);
}

}  // namespace

// Without a given store, layouts_ points at this object's own member, which is valid for as long
// as the object because copying is deleted.
PageCommands::PageCommands(PageCommandHost& host, WindowLayoutStore* layouts)
    : host_(host), layouts_(layouts ? layouts : &ownLayouts_) {}

// Defined here because the header only forward-declares UIHost, and destroying hosts_ needs the
// complete type.
PageCommands::~PageCommands() = default;

// True means the id was recognised, not that the command succeeded.
bool PageCommands::Execute(UINT id) {
  switch (id) {
    case kPrint:
      Print();
      break;
    case kSource:
      Source();
      break;
    case kCapture:
      Capture();
      break;
    case kDelete:
      Delete();
      break;
    case kCrop:
      Crop();
      break;
    case kHighlight:
      Highlight();
      break;
    case kStrike:
      Strike();
      break;
    case kHelp:
      Help();
      break;
    case kSearch:
      Search();
      break;
    case kStop:
      Stop();
      break;
    case kRevert:
      Revert();
      break;
    case kConvert:
      Convert();
      break;
    case kExplore:
      Explore();
      break;
    case kEditMode:
      ToggleEditMode();
      break;
    default:
      return false;
  }
  return true;
}

FacePtr<StockWeb> PageCommands::CurrentWeb() {
  // Held: binding calls the server, and a page shown meanwhile lets the current object go.
  FacePtr<StockWeb> web(host_.CurrentObject());
  // An object with a null id counts as no object.
  if (!web || web->id == GUID_NULL) return {};
  if (!web->envelope.IsEmpty()) return web;
  // The buttons are brought up to date several times a second: an object that is no web is
  // asked once.
  if (web.p == notWeb_ && web->id == notWebId_) return {};
  if (web->BindToEnvelope()) return web;
  // The address is only compared, never followed, as no reference is held. The id is kept beside
  // it because a later object may be created at the same address.
  notWeb_ = web.p;
  notWebId_ = web->id;
  return {};
}

bool PageCommands::ShowsClipHeader() {
  const FacePtr<StockWeb> web = CurrentWeb();
  // Only a plain S_FALSE counts as captured: a failure code gives false, and CaptureClip then
  // leaves the page's text whole.
  return web && host_.OnObjectPage() && web->envelope.p->IsLinkOnly() == S_FALSE;
}

PageCommands::ButtonStates PageCommands::ReadButtonStates() {
  // All states start false, so without a web the clipping's buttons end up hidden.
  ButtonStates states;
  try {
    if (const FacePtr<StockWeb> web = CurrentWeb(); web) {
      const bool linkOnly = web->envelope.p->IsLinkOnly() == S_OK;
      const std::string sourceUrl = web->GetSourceUrl();
      states.captured = !linkOnly;
      states.source = host_.OnObjectPage() && states.captured && !sourceUrl.empty();
      // For example, a link-only web with a file source gives captured false, source false and
      // explore true; with an http source explore is false as well.
      states.explore = states.captured || PathText::SchemeOf(sourceUrl) == "file";
      states.convert = linkOnly && !web->webs.GetMappedPath(web->id).empty();
    }
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught reading the page commands' states.");
  }
  // Read outside the try block: the selection and edit mode belong to the document and are still
  // reported when reading the object throws.
  IESherpa& sherpa = host_.Sherpa();
  states.selection = sherpa.CanCopy();
  states.editMode = strcasecmp(DesignMode(sherpa).c_str(), "on") == 0;
  return states;
}

void PageCommands::ShowButtonStates(FlatToolbar& toolbar, const ButtonStates& s) {
  // The buttons by the host's ids for the commands.
  auto button = [this](UINT command) { return host_.ButtonOf(command); };
  // These depend on the selection alone, also on a page that is no clipping, since SaveEdits then
  // captures a new one.
  for (UINT id : {kCrop, kDelete, kHighlight, kStrike})
    SetEnabled(toolbar, button(id), s.selection);
  SetHidden(toolbar, button(kSource), !s.source);
  SetEnabled(toolbar, button(kSource), s.source);
  SetHidden(toolbar, button(kRevert), !s.captured);
  // Revert is shown for a captured clipping but enabled under the same condition as Source. With
  // captured true and source false, as when another page is in the view, it is visible and greyed.
  SetEnabled(toolbar, button(kRevert), s.source);
  SetHidden(toolbar, button(kConvert), !s.convert);
  SetEnabled(toolbar, button(kConvert), s.convert);
  SetHidden(toolbar, button(kExplore), !s.explore);
  SetEnabled(toolbar, button(kExplore), s.explore);
  toolbar.SendMessage(TB_CHECKBUTTON, button(kEditMode), s.editMode ? TRUE : FALSE);
}

void PageCommands::Print() {
  Face<IOleCommandTarget> target = host_.Sherpa().GetCommandTarget();
  // A missing command target is turned into E_FAIL so that it is reported like a failing print.
  const HRESULT hr = target.IsEmpty() ? E_FAIL
                                      : target->Exec(&CGID_MSHTML, IDM_PRINT,
                                                     OLECMDEXECOPT_PROMPTUSER, nullptr, nullptr);
  if (FAILED(hr)) REPORT_HRESULT(hr);
}

void PageCommands::Stop() {
  Face<IOleCommandTarget> target = host_.Sherpa().GetCommandTarget();
  // The result is dropped, so a refusal to stop goes unreported.
  if (!target.IsEmpty()) target->Exec(&CGID_MSHTML, IDM_STOP, 0, nullptr, nullptr);
}

void PageCommands::Source() {
  try {
    if (const FacePtr<StockWeb> web = CurrentWeb(); web)
      host_.Sherpa().Navigate(web->GetSourceUrl());
  } catch (...) {
  }
}

void PageCommands::ToggleEditMode() {
  try {
    IESherpa& sherpa = host_.Sherpa();
    Face<IHTMLDocument2> document = sherpa.GetDocument();
    if (document.IsEmpty()) return;
    // The mode is read from the document each time, so the toggle follows whichever page is shown.
    // A value other than "on", such as "Inherit", counts as off. Switching the mode off stores
    // nothing.
    const bool on = strcasecmp(DesignMode(sherpa).c_str(), "on") == 0;
    document->put_designMode(on ? "Off" : "On");
  } catch (...) {
  }
}

void PageCommands::Explore() {
  try {
    const FacePtr<StockWeb> web = CurrentWeb();
    if (!web) return;
    const std::string index = web->GetIndexURI();
    std::string path;
    // A captured clipping must have a file URL as its index, otherwise the path stays empty and
    // nothing opens. A link-only index may also be a plain path, which is taken as it is.
    if (web->envelope.p->IsLinkOnly() != S_OK) {
      if (PathText::SchemeOf(index) == "file") path = PathText::FromUrl(index);
    } else {
      path = PathText::IsUrl(index) ? PathText::FromUrl(index) : index;
    }
    if (path.empty()) return;
    // The file's folder is opened, as a document, by the user's file manager.
    const size_t slash = path.find_last_of('/');
    // "/home/u/Clips/a/index.html" gives "/home/u/Clips/a". A path whose only slash is the first
    // character, such as "/index.html", is kept whole, because cutting there would leave an empty
    // string.
    const std::string folder =
        slash == std::string::npos || slash == 0 ? path : path.substr(0, slash);
    UrlHandler(PathText::ToUrl(folder)).Launch();
  } catch (...) {
  }
}

void PageCommands::Help() {
  try {
    if (host_.RunAboutBox() != kViewManual) return;
    StockDescriptionWeb manual(ManualOwnerID);
    manual.GetEntryID();
    manual.LaunchInBrowser();
  } catch (...) {
  }
}

void PageCommands::Search() { ActivateComponent(ComponentID_Search, TRUE, "Search"); }

void PageCommands::ForgetClosedHosts() {
  // A window closed by the user has no handle left. This runs only at the next launch, so
  // HostWindowCount can include closed windows until then.
  std::erase_if(hosts_, [](const std::unique_ptr<UIHost>& h) { return !h->Handle(); });
}

HRESULT PageCommands::ActivateComponent(const GUID& id, BOOL newObject, const char* caption) {
  ForgetClosedHosts();
  // For a new object the pair's first id is null and the component is named only by the third
  // argument of ActivateObject; otherwise both carry the id.
  ActionPair pair{newObject ? GUID_NULL : id, ActionID_Search};
  auto window = std::make_unique<UIHost>(layouts_);
  // Stays a failure when there is no action manager or the window cannot be created, so both cases
  // end in the message below.
  HRESULT hr = E_FAIL;
  try {
    ActionManager* actions = host_.Actions();
    if (actions && window->Create(nullptr, caption))
      hr = actions->ActivateObject(&pair, nullptr, id, window->Site());
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught activating a component.");
    hr = E_UNEXPECTED;
  }
  // Only S_OK means the component now lives in this window. S_FALSE means a running one was
  // brought forward: the new window is then destroyed, but no message appears because S_FALSE is
  // no failure.
  if (hr == S_OK) {
    // Must come before the move, which leaves window empty.
    host_.ComponentActivated(window->Control().Unknown());
    hosts_.push_back(std::move(window));
    return hr;
  }
  // The window goes before the message box opens, so the user does not see an empty frame behind
  // it.
  window->DestroyWindow();
  window.reset();
  if (FAILED(hr)) {
    // A record naming a folder of the user's is why, when it does: nothing is wrong with the
    // installation.
    if (const std::string folder = FolderWithoutDatabaseToTell(); !folder.empty())
      MessageBox(host_.Window(), NoDatabaseInFolderText(folder).c_str(), caption,
                 MB_OK | MB_ICONEXCLAMATION);
    else
      host_.ReportLaunchFailure(id, caption);
  }
  return hr;
}
