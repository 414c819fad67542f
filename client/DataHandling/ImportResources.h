// The resources of the import dialogs, registered with the module that links them: the dialog
// templates, the texts of the error pages and the dialogs' pictures.
#pragma once

#include <initializer_list>
#include <string>

#include "platform/ui/dialog.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/images.h"
#include "platform/ui/window_types.h"

namespace ImportResources {

// Dialog templates.
constexpr UINT kImportDialog = 1206;   // "Object Import"
constexpr UINT kFolderDialog = 1211;   // "Folder Import"
constexpr UINT kDiscardDialog = 2014;  // the discard confirmation

// Texts of the error pages, each with "%s" for the names filled in.
constexpr UINT kCycleText = 1201;         // item, target, item
constexpr UINT kUnexpectedText = 1202;    // item, target
constexpr UINT kUnknownText = 1203;       // item, target
constexpr UINT kUnidentifiedText = 1204;  // none

// The HTML control of the import and folder dialogs, and the static that shows a page's text where
// no HTML control can be made.
constexpr int kHtmlControlId = 1204;
constexpr int kPlainTextId = 1210;

// Pictures, 32 x 32.
constexpr UINT kImportIcon = 1208;
constexpr UINT kErrorIcon = 1209;
constexpr UINT kFolderIcon = 1212;
constexpr UINT kDiscardIcon = 2005;

const DialogTemplate& Template(UINT id);
std::string Text(UINT id);
// A new icon (the caller destroys it); NULL when it cannot be made.
HICON Icon(UINT id);

// The format with each "%s" replaced, in order, by the next argument (an argument missing gives
// empty text).
std::string FillIn(const std::string& format, std::initializer_list<std::string> arguments);

// Puts the icon `iconId` into the dialog's picture control, loaded into *held first when that is
// NULL (whoever holds it destroys it).
void ShowPicture(Dialog& dialog, int controlId, UINT iconId, HICON* held);

// Shows the page in the dialog's HTML control `htmlId` (IMarkupKnob::SetContent); without the
// control, its text in the static kPlainTextId.
void ShowHtml(Dialog& dialog, int htmlId, const std::string& html);

}  // namespace ImportResources
