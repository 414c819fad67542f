/*
 * Carries out the program's verbs, turning each result into an exit code. The menu verbs share one
 * path: a Selection is made from the files, a ShellMenu is built from it, and the chosen command
 * is invoked. The Selection is declared before the menu, so the menu releases its handlers while
 * the selection still exists. The tip and drop verbs use a single handler without a menu, and
 * results go to standard output while reasons go to standard error.
 */
#include "platform/shell/host/host_commands.h"

#include <QCursor>
#include <cstdio>
#include <cstdlib>

#include "platform/base/taskmem.h"
#include "platform/base/unicode.h"
#include "platform/com/com.h"
#include "platform/shell/host/drop_window.h"
#include "platform/shell/host/handler_registry.h"
#include "platform/shell/host/host_properties.h"
#include "platform/shell/host/shell_menu.h"
#include "platform/shell/shell_extensions.h"

namespace shellhost {

namespace {

int Fail(const std::string& why) {
  // Trailing newlines are cut because the format adds its own. Those inside the text stay, as they
  // separate the reasons of several handlers.
  std::string text = why;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  std::fprintf(stderr, "tamsel-shellhost: %s\n", text.c_str());
  return 2;
}

// The answer of a command: 0 for a success code.
int Outcome(HRESULT hr) {
  // Success codes other than S_OK, such as S_FALSE, count as done too.
  if (SUCCEEDED(hr)) return 0;
  char text[64];
  std::snprintf(text, sizeof text, "the command failed (0x%08X)", static_cast<unsigned>(hr));
  return Fail(text);
}

std::string States(UINT flags) {
  std::string states;
  if (flags & MF_DEFAULT) states = "default";
  if (flags & MF_GRAYED) states += states.empty() ? "grayed" : ",grayed";
  return states;
}

}  // namespace

int ListItems(const std::vector<std::string>& files) {
  Selection selection(files);
  ShellMenu menu;
  std::string why;
  // The gathered reasons each end in a newline, so the closing words start a line of their own.
  if (!menu.Build(selection, CMF_NORMAL, &why)) return Fail(why + "no handler takes the files");
  for (const ShellMenu::Item& item : menu.Items()) {
    if (item.flags & MF_SEPARATOR) {
      std::printf("-\n");
      continue;
    }
    // Offsets count from the handler's own first command, so items of two handlers can show the
    // same number.
    std::printf("%u\t%s\t%s\n", item.offset, item.text.c_str(), States(item.flags).c_str());
  }
  return 0;
}

int InvokeCommand(const std::string& command, const std::vector<std::string>& files) {
  Selection selection(files);
  ShellMenu menu;
  std::string why;
  if (!menu.Build(selection, CMF_NORMAL, &why)) return Fail(why + "no handler takes the files");
  char* end = nullptr;
  const unsigned long offset = std::strtoul(command.c_str(), &end, 10);
  // The whole text must parse as a number: "3d" stops at the "d" and is sent as a verb, and so is
  // "70000", which does not fit the 16 bits an offset has in lpVerb.
  const bool numeric = !command.empty() && *end == '\0' && offset <= 0xFFFF;
  const HRESULT hr = numeric ? menu.InvokeOffset(static_cast<UINT>(offset), nullptr)
                             : menu.InvokeVerb(command, nullptr);
  // This is also the answer of InvokeOffset and InvokeVerb when they find no handler to run the
  // command.
  if (hr == E_FAIL) return Fail("no handler runs the command \"" + command + "\"");
  return Outcome(hr);
}

int OpenDefault(const std::vector<std::string>& files) {
  Selection selection(files);
  ShellMenu menu;
  std::string why;
  if (!menu.Build(selection, CMF_DEFAULTONLY, &why))
    return Fail(why + "no handler takes the files");
  const std::optional<UINT> id = menu.DefaultId();
  if (!id) return Fail("the files have no default command");
  return Outcome(menu.InvokeId(*id, nullptr));
}

int ShowMenu(const std::vector<std::string>& files) {
  Selection selection(files);
  ShellMenu menu;
  std::string why;
  if (!menu.Build(selection, CMF_NORMAL, &why)) return Fail(why + "no handler takes the files");
  const QPoint at = QCursor::pos();
  // TPM_RETURNCMD makes the call return the chosen id. Command ids start at 1, which leaves 0 to
  // mean that the menu was dismissed, and that counts as done.
  const UINT chosen =
      TrackPopupMenu(menu.Menu(), TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x(), at.y(), 0, nullptr,
                     nullptr);
  if (chosen == 0) return 0;
  return Outcome(menu.InvokeId(chosen, nullptr));
}

int ShowTip(const std::string& file) {
  const std::optional<CLSID> clsid = HandlerFor(file, kInfoTipHandlerKey);
  if (!clsid) return Fail("no tip handler is registered for " + file);
  Selection selection({file});
  std::string why;
  // The cast is valid only because the same interface is named in the iid; change both together.
  auto* tips = static_cast<IQueryInfo*>(CreateHandler(*clsid, selection, IID_OF(IQueryInfo), &why));
  if (!tips) return Fail(why);
  LPWSTR tip = nullptr;
  const HRESULT hr = tips->GetInfoTip(0, &tip);
  tips->Release();
  // Success without a text is turned into E_FAIL, so the program does not answer 0 with nothing
  // printed.
  if (FAILED(hr) || !tip) return Outcome(FAILED(hr) ? hr : E_FAIL);
  std::printf("%s\n", Utf16ToUtf8(tip).c_str());
  // The tip is task memory that the caller owns, separate from the handler released above.
  CoTaskMemFree(tip);
  return 0;
}

int DropOn(const std::string& target, const std::vector<std::string>& files) {
  std::string why;
  IDropTarget* handler = CreateDropHandler(target, &why);
  if (!handler) return Fail(why);
  int result = 0;
  if (files.empty()) {
    result = DropWindow(handler, target, stdout) < 0 ? Fail("the drop window cannot be shown") : 0;
  } else {
    DWORD effect = DROPEFFECT_NONE;
    const HRESULT hr = DropFiles(handler, files, &effect);
    // A failed drop is printed as no effect, whatever value the handler left behind.
    std::printf("dropped %s\n", EffectName(SUCCEEDED(hr) ? effect : DROPEFFECT_NONE));
    result = Outcome(hr);
    // A drop the target took nothing of did nothing.
    if (result == 0 && effect == DROPEFFECT_NONE) result = Fail("the target took nothing");
  }
  // Both branches store their result and meet here, so that the handler is released once; an early
  // return above would leak it.
  handler->Release();
  return result;
}

int ShowProperties(const std::vector<std::string>& files) {
  std::string why;
  // Only a negative answer is a failure. Both 0 and 1, nothing applied or something applied, end
  // as done.
  if (RunPropertySheet(files, &why) < 0) return Fail(why + "the property sheet cannot be shown");
  return 0;
}

}  // namespace shellhost
