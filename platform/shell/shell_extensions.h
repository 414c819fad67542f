// The interfaces through which a file manager drives its extensions (the host tamsel-shellhost
// drives them the same way): an extension is initialised with the selected files
// (IShellExtInit), adds commands to the files' menu and runs them (IShellVerb, IShellVerb2,
// IShellVerb3), gives a file's tip (IQueryInfo) and adds pages to its property sheet
// (IShellPropSheetExt). Declarations only; extensions implement them.
//
// Texts are UTF-8 ("ANSI") unless a member or kind says wide (UTF-16).
#pragma once

#include "platform/com/messages.h"
#include "platform/com/unknown.h"
#include "platform/ui/data_object.h"
#include "platform/ui/property_sheet.h"  // HPROPSHEETPAGE, LPFNADDPROPSHEETPAGE

struct HMENU__;
using HMENU = HMENU__*;
struct HKEY__;
using HKEY = HKEY__*;

// A folder named as an item-ID list (platform/shell/item_id_lists.h): its bytes up to and with
// the terminating zero size.
struct ITEMIDLIST;
using LPCITEMIDLIST = const ITEMIDLIST*;

struct IShellExtInit : IUnknown {
  // folder: the folder whose items are selected (NULL for a selection of files on their own);
  // data: the selection, with CF_HDROP naming its files; progIdKey: the key of the files' type
  // (may be NULL).
  virtual HRESULT Initialize(LPCITEMIDLIST folder, IDataObject* data, HKEY progIdKey) = 0;
};
TAMSEL_INTERFACE(IShellExtInit, "{000214E8-0000-0000-C000-000000000046}")

// QueryShellVerb flags.
constexpr UINT CMF_NORMAL = 0x0000;
constexpr UINT CMF_DEFAULTONLY = 0x0001;  // only the default command is wanted (a double click)
constexpr UINT CMF_VERBSONLY = 0x0002;
constexpr UINT CMF_EXPLORE = 0x0004;
constexpr UINT CMF_NOVERBS = 0x0008;
constexpr UINT CMF_CANRENAME = 0x0010;
constexpr UINT CMF_EXTENDEDVERBS = 0x0100;

// GetCommandString kinds: the verb, the help text and a validation, each in the ANSI form or the
// wide form (GCS_UNICODE set; the buffer then holds WCHARs).
constexpr UINT GCS_VERBA = 0x0000;
constexpr UINT GCS_HELPTEXTA = 0x0001;
constexpr UINT GCS_VALIDATEA = 0x0002;
constexpr UINT GCS_UNICODE = 0x0004;
constexpr UINT GCS_VERBW = 0x0004;
constexpr UINT GCS_HELPTEXTW = 0x0005;
constexpr UINT GCS_VALIDATEW = 0x0006;

// CMINVOKECOMMANDINFO masks.
constexpr DWORD CMIC_MASK_HOTKEY = 0x00000020;
constexpr DWORD CMIC_MASK_ICON = 0x00000010;
constexpr DWORD CMIC_MASK_FLAG_NO_UI = 0x00000400;
constexpr DWORD CMIC_MASK_UNICODE = 0x00004000;  // the record is a CMINVOKECOMMANDINFOEX with wide texts
constexpr DWORD CMIC_MASK_NOASYNC = 0x00000100;
constexpr DWORD CMIC_MASK_SHIFT_DOWN = 0x10000000;
constexpr DWORD CMIC_MASK_CONTROL_DOWN = 0x40000000;
constexpr DWORD CMIC_MASK_PTINVOKE = 0x20000000;

// A command given by its offset (from the first command id the extension was given) in place of a
// verb text: the offset in the pointer's low word, the rest zero.
inline LPCSTR MAKEINTRESOURCEA(UINT_PTR offset) {
  return reinterpret_cast<LPCSTR>(offset & 0xFFFF);
}
inline bool IS_INTRESOURCE(const void* text) {
  return (reinterpret_cast<UINT_PTR>(text) >> 16) == 0;
}

struct CMINVOKECOMMANDINFO {
  DWORD cbSize = sizeof(CMINVOKECOMMANDINFO);
  DWORD fMask = 0;
  HWND hwnd = nullptr;          // the owner of any window the command shows
  LPCSTR lpVerb = nullptr;      // a verb, or an offset (MAKEINTRESOURCEA)
  LPCSTR lpParameters = nullptr;
  LPCSTR lpDirectory = nullptr;
  int nShow = 1;
  DWORD dwHotKey = 0;
  void* hIcon = nullptr;
};

struct CMINVOKECOMMANDINFOEX : CMINVOKECOMMANDINFO {
  CMINVOKECOMMANDINFOEX() { cbSize = sizeof(CMINVOKECOMMANDINFOEX); }
  LPCSTR lpTitle = nullptr;
  LPCWSTR lpVerbW = nullptr;  // with CMIC_MASK_UNICODE: the verb as wide text (or an offset)
  LPCWSTR lpParametersW = nullptr;
  LPCWSTR lpDirectoryW = nullptr;
  LPCWSTR lpTitleW = nullptr;
  POINT ptInvoke{};  // with CMIC_MASK_PTINVOKE: where the user chose the command (screen pixels)
};

struct IShellVerb : IUnknown {
  // Inserts the extension's commands into the menu at `index`, numbering them from firstId (and
  // not past lastId). A success code whose code part counts the ids used (MAKE_SCODE_COUNT).
  virtual HRESULT QueryShellVerb(HMENU menu, UINT index, UINT firstId, UINT lastId,
                                 UINT flags) = 0;
  // Runs a command given by its offset or its verb.
  virtual HRESULT InvokeCommand(CMINVOKECOMMANDINFO* info) = 0;
  // The verb or help text of the command at the offset, into the buffer (`size` characters of
  // the kind's width, the terminator included).
  virtual HRESULT GetCommandString(UINT_PTR offset, UINT kind, UINT* reserved, LPSTR buffer,
                                   UINT size) = 0;
};
TAMSEL_INTERFACE(IShellVerb, "{000214E4-0000-0000-C000-000000000046}")

struct IShellVerb2 : IShellVerb {
  // Messages of the menu while it is shown (owner-drawn items).
  virtual HRESULT HandleMenuMsg(UINT message, WPARAM wParam, LPARAM lParam) = 0;
};
TAMSEL_INTERFACE(IShellVerb2, "{000214F4-0000-0000-C000-000000000046}")

struct IShellVerb3 : IShellVerb2 {
  virtual HRESULT HandleMenuMsg2(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) = 0;
};
TAMSEL_INTERFACE(IShellVerb3, "{BCFCE0A0-EC17-11D0-8D10-00A0C90F2719}")

// The success code of QueryShellVerb: `count` ids used.
constexpr HRESULT MAKE_SCODE_COUNT(UINT count) { return static_cast<HRESULT>(count & 0xFFFF); }
constexpr UINT SCODE_CODE_OF(HRESULT hr) { return static_cast<UINT>(hr) & 0xFFFF; }

struct IQueryInfo : IUnknown {
  // The tip of the item as a wide text from the task allocator (the caller frees it).
  virtual HRESULT GetInfoTip(DWORD flags, LPWSTR* tip) = 0;
  virtual HRESULT GetInfoFlags(DWORD* flags) = 0;
};
TAMSEL_INTERFACE(IQueryInfo, "{00021500-0000-0000-C000-000000000046}")

struct IShellPropSheetExt : IUnknown {
  // Makes the extension's pages and hands each to addPage with lParam.
  virtual HRESULT AddPages(LPFNADDPROPSHEETPAGE addPage, LPARAM lParam) = 0;
  virtual HRESULT ReplacePage(UINT pageId, LPFNADDPROPSHEETPAGE replaceWith, LPARAM lParam) = 0;
};
TAMSEL_INTERFACE(IShellPropSheetExt, "{000214E9-0000-0000-C000-000000000046}")

// The registry names under which a file type's class (HKEY_CLASSES_ROOT\<ProgID>) lists its
// extensions, each subkey's default value the handler's class id.
inline constexpr char kShellExKey[] = "shellex";
inline constexpr char kContextMenuHandlersKey[] = "shellex\\ContextMenuHandlers";
inline constexpr char kPropertySheetHandlersKey[] = "shellex\\PropertySheetHandlers";
inline constexpr char kDropHandlerKey[] = "shellex\\DropHandler";
inline constexpr char kInfoTipHandlerKey[] = "shellex\\{00021500-0000-0000-C000-000000000046}";
