/*
 * Prepares the default name and the prompt in the constructor, so both can be read before the
 * window exists; OnInitDialog then puts the picture and prompt into the controls. DoDataExchange
 * ties the edit box to the public name, where the caller finds the entry afterwards.
 */
#include "picker/ArkChooser/NewCategoryDialog.h"

#include <ctime>

#include "Common/HtmlEscape.h"
#include "client/DataHandling/ImportResources.h"
#include "picker/ArkChooser/PickerIds.h"
#include "picker/ArkChooser/PickerPictures.h"
#include "platform/ui/controls.h"
#include "platform/ui/window_api.h"

namespace {

const DialogTemplate& NewCategoryTemplate() {
  static const DialogTemplate kNone{"", 10, 10, {}};
  const DialogTemplate* found = FindDialogTemplate(PickerModule(), IDD_NEW_CATEGORY);
  return found ? *found : kNone;
}

// "Category " and the local date and time in the locale's form.
std::string DefaultName() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[128] = {};
  std::strftime(text, sizeof text, "%c", &local);
  return std::string("Category ") + text;
}

}  // namespace

NewCategoryDialog::NewCategoryDialog(const std::string* underName)
    : Dialog(&NewCategoryTemplate()), name(DefaultName()) {
  // The name is escaped because the prompt is shown as HTML: a category called A<B would otherwise
  // be read as the start of a tag. The bold tags are added outside the escaped part.
  const std::string where =
      underName ? "category in the <b>" + EscapeHtmlText(*underName) + "</b>" : "top-level";
  prompt_ =
      ImportResources::FillIn(LoadStringText(PickerModule(), IDS_NEW_CATEGORY_PROMPT), {where});
}

NewCategoryDialog::~NewCategoryDialog() {
  // The window goes before the icon that its picture control was given.
  DestroyWindow();
  if (icon_) DestroyIcon(icon_);
}

BOOL NewCategoryDialog::OnInitDialog() {
  Dialog::OnInitDialog();
  icon_ =
      reinterpret_cast<HICON>(LoadImage(PickerModule(), IDI_NEW_CATEGORY, IMAGE_ICON, 32, 32, 0));
  SendDlgItemMessage(Handle(), static_cast<int>(IDI_NEW_CATEGORY), STM_SETICON,
                     reinterpret_cast<WPARAM>(icon_), 0);
  ImportResources::ShowHtml(*this, IDC_NEW_PROMPT, prompt_);
  // The whole name selected and in view, with the focus.
  HWND edit = GetDlgItem(IDC_NEW_NAME);
  SendDlgItemMessage(Handle(), IDC_NEW_NAME, EM_SETSEL, 0, -1);
  SendDlgItemMessage(Handle(), IDC_NEW_NAME, EM_SCROLLCARET, 0, 0);
  SetFocus(edit);
  // FALSE tells the dialog manager that the focus is already set; TRUE would let it choose the
  // control itself.
  return FALSE;
}

void NewCategoryDialog::DoDataExchange(DataExchange& dx) { dx.Text(IDC_NEW_NAME, name); }
