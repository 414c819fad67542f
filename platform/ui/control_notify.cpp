// Notifications of controls to their parents, and the control classes by name.
#include <cstring>

#include "platform/ui/controls.h"
#include "platform/ui/window_api.h"

// The id goes into the low word and the code into the high one: id 5 with code 1 gives 0x00010005.
// Ids are therefore cut to 16 bits here, unlike in NotifyParent.
void NotifyParentCommand(HWND control, int code) {
  HWND parent = GetParent(control);
  if (!parent) return;
  SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
              reinterpret_cast<LPARAM>(control));
}

// Fills only the three common fields, so a header that begins a larger structure keeps the rest of
// its data. The parent's answer is returned; 0 may also mean that there was no parent.
LRESULT NotifyParent(HWND control, NMHDR* header, UINT code) {
  HWND parent = GetParent(control);
  if (!parent || !header) return 0;
  header->hwndFrom = control;
  header->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
  header->code = code;
  return SendMessage(parent, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

// Names match without regard to case. An unknown or null name gives an empty pointer, which the
// caller has to check for.
std::unique_ptr<Window> MakeControl(const char* className) {
  if (!className) return nullptr;
  if (!strcasecmp(className, "Edit")) return std::make_unique<EditControl>();
  if (!strcasecmp(className, "Button")) return std::make_unique<ButtonControl>();
  if (!strcasecmp(className, "Static")) return std::make_unique<StaticControl>();
  if (!strcasecmp(className, "ListBox")) return std::make_unique<ListBoxControl>();
  if (!strcasecmp(className, "ComboBox")) return std::make_unique<ComboBoxControl>();
  if (!strcasecmp(className, "SysTreeView32")) return std::make_unique<TreeControl>();
  if (!strcasecmp(className, "msctls_progress32")) return std::make_unique<ProgressControl>();
  return nullptr;
}
