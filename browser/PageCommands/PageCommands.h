// PageCommands: the tree pane's page commands. They act on the page in the HTML view and on the
// object the pane considers current (its host, PageCommandHost): print, go to a clipping's
// source, capture the selection or the page into My New Clips, edit a clipping in place (delete,
// highlight, strike out, crop) and store the edit, discard a clipping back to a link, turn a link
// into a clipping, show its folder, stop loading, open a search window, the about box. They also
// keep the tool bar's buttons shown, hidden, enabled and checked as the page and the object allow.
//
// Every command catches what goes wrong; the user sees only the discard question and the box that
// says a component could not be launched. Edits of a page that is no clipping are captured as a
// new clipping.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Common/COM/FacePtr.h"
#include "browser/PageCommands/PageCommandHost.h"
#include "browser/PageCommands/PageCommandIds.h"
#include "client/ActionManager/UserLayoutStore.h"
#include "client/StockWeb.h"
#include "platform/com/variant.h"

class FlatToolbar;
class UIHost;

class PageCommands {
 public:
  // The host outlives the commands. Search windows keep their layouts in `layouts` (not owned),
  // or, when none is given, per user in the database (UserLayoutStore).
  explicit PageCommands(PageCommandHost& host, WindowLayoutStore* layouts = nullptr);
  ~PageCommands();
  PageCommands(const PageCommands&) = delete;
  PageCommands& operator=(const PageCommands&) = delete;

  static bool IsCommand(UINT id) {
    return id >= PageCommandIds::kFirst && id <= PageCommandIds::kLast;
  }

  // Runs the command (the tool bar's WM_COMMAND); false when the id is no page command.
  bool Execute(UINT id);
  // The answer to the tool bar's state query (WM_NOTIFY code FlatToolbar::kStateQuery): shows,
  // hides, enables and checks the buttons; a button is shown or hidden only when it is not so.
  void UpdateButtons(FlatToolbar& toolbar) { ShowButtonStates(toolbar, ReadButtonStates()); }

  // What the buttons' states are made of, read from the page and the current object.
  struct ButtonStates {
    bool captured = false;   // a web clipping that is not link-only
    bool source = false;     // on the object's page, captured, with a source URL
    bool explore = false;    // captured, or link-only with a file URL as its source
    bool convert = false;    // link-only, and the wrapped-webs index lists it
    bool selection = false;  // the document has a selection to copy
    bool editMode = false;   // the document's designMode is "on"
  };
  // Reads the states; calls the server, so the thread's loop may run meanwhile.
  ButtonStates ReadButtonStates();
  // Shows the states on the tool bar's buttons.
  void ShowButtonStates(FlatToolbar& toolbar, const ButtonStates& s);

  // Whether an edit of the page is stored by capturing it as a new clipping (the page is no web
  // object's).
  bool EditMakesNewClipping() { return !CurrentWeb(); }
  // Captures the selection, or the whole page, as a new web clipping in My New Clips (without
  // the clip header the view shows above a clipping); the clipping, or an empty face when none
  // was made.
  FacePtr<StockWeb> CaptureClip();
  // After an edit in the document: a web clipping is stored again from the page (its clip header
  // taken out, its head kept); any other page is captured as a new clipping, which is then shown.
  void SaveEdits();
  // Makes "My New Clips" exist as a subcategory of the user's category tree; whether it exists.
  bool MakeMyNewClipsAvailable();
  // Shows the component `id` in a window of its own, captioned `caption`, for a new object or the
  // object `id`. 1 when the component ran already and was brought forward, S_OK when started, a
  // failure (after a message box) when it could not be.
  HRESULT ActivateComponent(const GUID& id, BOOL newObject, const char* caption);

  // The commands, one by one.
  void Print();
  void Stop();
  void Source();
  void Capture() { CaptureClip(); }
  void Delete();
  void Highlight();
  void Strike();
  void Crop();
  void Convert();
  void Revert();
  void Explore();
  void ToggleEditMode();
  void Help();
  void Search();

  // The windows of launched components that are still held.
  size_t HostWindowCount() const { return hosts_.size(); }

 private:
  // The current object with its web envelope bound; null when there is none or it is no web.
  FacePtr<StockWeb> CurrentWeb();
  // Whether the page shown is a captured clipping's own, which the view shows below its clip
  // header.
  bool ShowsClipHeader();
  // Runs an edit command of the document on the selection, then stores the edit.
  void FormatSelection(DWORD command, VARIANT* in);
  // Drops host windows whose window is gone.
  void ForgetClosedHosts();

  PageCommandHost& host_;
  WindowLayoutStore* layouts_;
  UserLayoutStore ownLayouts_;
  std::vector<std::unique_ptr<UIHost>> hosts_;
  // The last current object found to be no web.
  const StockWeb* notWeb_ = nullptr;
  GUID notWebId_ = GUID_NULL;
};

// Turns captured text into a whole document ready for import: the html, head, title and body
// elements added where missing; a missing or empty title set to locationName; "SourceURL:" and
// url put in front unless the text names its source before its html tag.
std::string PrepareClipText(std::string text, const std::string& locationName,
                            const std::string& url);
// The page's text with its clip header block (the first div of class "clipObjectHeader", any
// case) taken out.
std::string RemoveClipHeader(std::string html);
// The selection that clipboard HTML holds: the markup between its "<!--StartFragment-->" and
// "<!--EndFragment-->" comments, else its body's content.
std::string SelectedFragment(const std::string& clipHtml);
// The document with `body` in place of its body's content: its head and its body's start tag
// kept. Empty when the document has no body.
std::string CroppedDocument(std::string document, const std::string& body);
