/*
 * Registers the dialogs, texts and icons of an import and puts them on screen. The
 * TAMSEL_RESOURCES block fills the table of the module, and Template, Text and Icon look entries
 * up in it by id. FillIn puts names into a page's text, and ShowHtml displays a page in the
 * embedded HTML control or, by way of PlainTextOfHtml, in a static, so each of the three templates
 * holds both controls. Ids are distinct only within one kind of resource: 1209 is the error icon
 * and also the picture control of two dialogs.
 */
#include "client/DataHandling/ImportResources.h"

#include "Common/COM/Face.h"
#include "Common/HtmlCharRefs.h"
#include "client/DataHandling/ImportIcons.h"
#include "client/HtmlTagScan.h"
#include "htmlkit/interfaces/MarkupKnob.h"
#include "platform/ui/control_host.h"
#include "platform/ui/controls.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_api.h"

namespace ImportResources {
namespace {

constexpr DWORD kReadOnlyLines = ES_MULTILINE | ES_READONLY;

// The HTML control and the static kPlainTextId share one rectangle, because ShowHtml fills only
// one of them. The numbers after each caption are x, y, width and height. The right edge is at 226
// throughout: the edit ends at 7 + 219, the Abort button at 177 + 49, which leaves the same margin
// of 7 in the width of 233 as on the left.
DialogTemplate ImportDialogTemplate() {
  return {"Object Import",
          233,
          108,
          {{DialogItem::Embedded, kHtmlControlId, "", 7, 6, 190, 32, 0, CLSID_MarkupKnob},
           {DialogItem::Static, kPlainTextId, "", 7, 6, 190, 32},
           {DialogItem::Icon, 1209, "", 205, 8, 21, 20},
           {DialogItem::Edit, 1205, "", 7, 40, 219, 16, kReadOnlyLines},
           {DialogItem::Progress, 1201, "", 7, 60, 160, 9},
           {DialogItem::Static, 1208, "", 170, 60, 56, 8, SS_RIGHT},
           {DialogItem::CheckBox, 1217, "Don't pause on further errors. (during this import only)",
            7, 73, 219, 10},
           {DialogItem::PushButton, 1206, "Continue", 67, 89, 49, 14},
           {DialogItem::PushButton, 1203, "Pause", 122, 89, 49, 14},
           {DialogItem::PushButton, 1207, "&Abort", 177, 89, 49, 14}}};
}

// The three radio buttons are alternatives, and only the first has WS_TABSTOP, the usual way to
// have Tab stop once at such a group. The edit is a single line here, so ES_AUTOHSCROLL lets text
// longer than the field scroll.
DialogTemplate FolderDialogTemplate() {
  return {"Folder Import",
          233,
          130,
          {{DialogItem::Embedded, kHtmlControlId, "", 7, 6, 190, 22, 0, CLSID_MarkupKnob},
           {DialogItem::Static, kPlainTextId, "", 7, 6, 190, 22},
           {DialogItem::Icon, 1209, "", 205, 6, 21, 20},
           {DialogItem::Edit, 1205, "", 7, 32, 219, 14, ES_READONLY | ES_AUTOHSCROLL},
           {DialogItem::RadioButton, 1212,
            "Search it only. Do not search into any folders it may contain.", 14, 52, 212, 10,
            WS_TABSTOP},
           {DialogItem::RadioButton, 1213, "Search it and all of its sub-folders", 14, 64, 212, 10},
           {DialogItem::RadioButton, 1214, "Skip it entirely.", 14, 76, 212, 10},
           {DialogItem::CheckBox, 1215, "Do this for all folders found during this import.", 7, 94,
            219, 10},
           {DialogItem::DefPushButton, IDOK, "OK", 176, 110, 50, 14}}};
}

// The HTML control has its own id here, 208 instead of kHtmlControlId, which is why ShowHtml takes
// that id as an argument. The static must keep kPlainTextId, since ShowHtml looks it up by that
// constant in whatever dialog it is given.
DialogTemplate DiscardDialogTemplate() {
  return {"Dialog",
          233,
          100,
          {{DialogItem::Icon, 2005, "", 7, 8, 21, 20},
           {DialogItem::Embedded, 208, "", 38, 6, 188, 58, 0, CLSID_MarkupKnob},
           {DialogItem::Static, kPlainTextId, "", 38, 6, 188, 58},
           {DialogItem::CheckBox, 209, "Do not erase associated files", 38, 68, 188, 10},
           // Enter keeps the clipping and its files.
           {DialogItem::PushButton, IDOK, "Yes", 122, 82, 50, 14},
           {DialogItem::DefPushButton, IDCANCEL, "No", 176, 82, 50, 14}}};
}

// Text of a page: what a browser shows of it (HtmlTagScan), references decoded, line breaks at
// paragraph ends and "<br>".
std::string PlainTextOfHtml(const std::string& html) {
  // White space collapsed to one blank, none at the start or the end of a line.
  std::string text;
  // Adds one byte and drops a blank that would start the text, start a line or follow another
  // blank. For "<p>a  b </p>\n<p>c</p>" the result is "a b\nc": the second blank is dropped,
  // "</p>" turns the blank after b into a line break, and the line feed between the paragraphs is
  // dropped after it.
  auto add = [&text](char c) {
    const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
    if (blank && (text.empty() || text.back() == ' ' || text.back() == '\n')) return;
    text += blank ? ' ' : c;
  };
  HtmlTagScan::Reader reader(html);
  for (HtmlTagScan::Piece piece; reader.Next(piece);) {
    if (!piece.shown) continue;
    if (piece.kind == HtmlTagScan::PieceKind::kText) {
      // References are decoded before the bytes reach add, so a blank written as a reference
      // collapses like a typed one.
      for (char c : piece.references ? DecodedCharRefs(piece.text) : std::string(piece.text))
        add(c);
    } else if ((piece.kind == HtmlTagScan::PieceKind::kEndTag &&
                HtmlTagScan::NameIs(piece.name, "p")) ||
               (piece.kind == HtmlTagScan::PieceKind::kStartTag &&
                HtmlTagScan::NameIs(piece.name, "br"))) {
      // The blank goes first, so that the next test sees the real end of the line. Since a second
      // line break is never added after a first, "</p><br>" gives one break and no empty line.
      if (!text.empty() && text.back() == ' ') text.pop_back();
      if (!text.empty() && text.back() != '\n') text += '\n';
    }
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

// FillIn goes by position alone, so the number and order of the "%s" in each text must match the
// arguments passed for it; kCycleText names the item a second time at its third place. The line
// feeds inside the texts are ordinary white space, which PlainTextOfHtml turns into blanks.
TAMSEL_RESOURCES([](ResourceTable& r) {
  r.Dialog(kImportDialog, ImportDialogTemplate());
  r.Dialog(kFolderDialog, FolderDialogTemplate());
  r.Dialog(kDiscardDialog, DiscardDialogTemplate());
  r.String(kCycleText,
           "<p><b>Category addition would make a cycle</b></p>\n<p>Adding Category <b>%s</b> to "
           "Category <b>%s</b> cannot be\nallowed.&nbsp; Doing so would create a circular "
           "reference from %s back to itself; a category cannot be a child of itself.</p>");
  r.String(kUnexpectedText,
           "<p><b>An unexpected error</b> has occurred in a situation which would normally\nwork "
           "properly.&nbsp; This may be an isolated situation and the same action may\nsucceed "
           "next time. It occurred when adding <b>%s</b> to <b>%s</b>.</p>");
  r.String(kUnknownText,
           "<p><b>An unknown error</b> has occurred which prevented <b>%s</b> from being\nadded "
           "to <b>%s</b>.&nbsp; This failure is may be an isolated situation.</p>");
  r.String(kUnidentifiedText,
           "<p><b>An unidentified error</b> has occurred.&nbsp; No further information is\n"
           "available to describe the situation.&nbsp; This failure may be isolated and the\n"
           "same action may succeed next time.<b> </b></p>");
  r.Icon(kImportIcon, ImageSource::FromXpm(importicons::kImportXpm));
  r.Icon(kErrorIcon, ImageSource::FromXpm(importicons::kErrorXpm));
  r.Icon(kFolderIcon, ImageSource::FromXpm(importicons::kFolderXpm));
  r.Icon(kDiscardIcon, ImageSource::FromXpm(importicons::kWarningXpm));
});

const DialogTemplate& Template(UINT id) {
  // An unknown id gives this empty template instead of a null reference. It is static because the
  // caller receives a reference to it.
  static const DialogTemplate kNone{"", 10, 10, {}};
  const DialogTemplate* found = FindDialogTemplate(ThisModule(), id);
  return found ? *found : kNone;
}

std::string Text(UINT id) { return LoadStringText(ThisModule(), id); }

HICON Icon(UINT id) {
  return reinterpret_cast<HICON>(LoadImage(ThisModule(), id, IMAGE_ICON, 32, 32, 0));
}

// Scans the format only, never the inserted text, so a name that itself contains "%s" stays as it
// is. "%s to %s" with the single argument "A" gives "A to "; surplus arguments are ignored. There
// is no escape for a percent sign: any "%" not followed by "s" is copied.
std::string FillIn(const std::string& format, std::initializer_list<std::string> arguments) {
  std::string text;
  auto next = arguments.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    if (format.compare(i, 2, "%s") == 0) {
      if (next != arguments.end()) text += *next++;
      ++i;
    } else {
      text += format[i];
    }
  }
  return text;
}

void ShowPicture(Dialog& dialog, int controlId, UINT iconId, HICON* held) {
  // A handle already held wins over iconId, so a control that switches between pictures needs a
  // separate handle for each. After a failed load *held stays NULL and the next call tries again.
  if (!*held) *held = Icon(iconId);
  SendDlgItemMessage(dialog.Handle(), controlId, STM_SETICON, reinterpret_cast<WPARAM>(*held), 0);
}

void ShowHtml(Dialog& dialog, int htmlId, const std::string& html) {
  Face<IMarkupKnob> knob;
  ControlHost* host = dialog.EmbeddedControl(htmlId);
  // Both the host and its IMarkupKnob interface are needed; if either is missing, the plain text
  // below takes over. Each path also sets the visibility of the static, because an earlier call
  // may have left it the other way.
  if (host && SUCCEEDED(host->Query(&knob.p)) && knob.p) {
    knob->SetContent(html.c_str());
    ShowWindow(dialog.GetDlgItem(kPlainTextId), SW_HIDE);
    if (HWND window = host->ControlWindow()) InvalidateRect(window, nullptr, TRUE);
    return;
  }
  HWND plain = dialog.GetDlgItem(kPlainTextId);
  SetWindowText(plain, PlainTextOfHtml(html).c_str());
  ShowWindow(plain, SW_SHOW);
  InvalidateRect(plain, nullptr, TRUE);
}

}  // namespace ImportResources
