// The category picker control (class ArkChooser, ProgID "Pellin.Category.Picker"): an embeddable
// control (platform/ui/control_embedding.h) that shows a branch of the category tree. Hosts create
// it by class id in-process, give it a window, advise their action sinks (IActionNotify and
// IActionConfirm, client/ActionManager/ActionInterfaces.h) on its connection points and drive it
// through the two interfaces below. Both cross apartments and processes (arkchooser.idl). Every
// method runs on the thread that created the control; an unexpected failure answers E_UNEXPECTED.
#pragma once

#include "curator/interfaces/Curator.h"
#include "platform/com/unknown.h"
#include "store/interfaces/GuidCollections.h"

// The picker's option words (bytes counted from the least significant). a: 0 plain (a change
// rebuilds), 1 objects shown, 2 toolbar, 3 settings caption; b: 0 context menu, 1 check boxes,
// 2 check boxes mark the branch, 3 selection shown without the focus; c: a flag (its low byte).
struct ArkChooserOptions {
  DWORD a;
  DWORD b;
  BYTE c;
};

struct IArkChooser : IUnknown {
  // ICategory::AddObject(object) on every marked category, in order; the answers are ignored.
  // S_OK.
  virtual HRESULT AddObjectToMarked(GUID object) = 0;
  // Marks exactly the categories that hold the object. When the object cannot be opened the
  // marks stay (the failure is reported). S_OK.
  virtual HRESULT MarkObjectCategories(GUID object) = 0;
  // An enumerator over the marked categories, each opened through the server when reached. *out
  // NULL on failure.
  virtual HRESULT EnumMarked(ICategoryEnum** out) = 0;
  // Marks exactly the categories of an ICategoryEnum; NULL unmarks all.
  virtual HRESULT SetMarkedFromList(IUnknown* categories) = 0;
  // Shows the branch below root, the root itself as the top item when showRoot is 1 (any other
  // value counts as 0). S_OK.
  virtual HRESULT SetCategoryState(GUID root, BOOL showRoot) = 0;
  // Selects the nearest item of the id, firing the selection-changed action when fire is 1. S_OK
  // when it selected, or for GUID_NULL; 0x80008001 otherwise (the item was current already or
  // there is none).
  virtual HRESULT SelectCategory(GUID id, BOOL fire) = 0;
  // Read-only when 1: no commands change the database; the caption shows active. S_OK.
  virtual HRESULT SetReadOnly(BOOL readOnly) = 0;
  // The text of the settings caption (NULL: empty). S_OK.
  virtual HRESULT SetSettingsText(const char* text) = 0;
  // The keyboard focus goes to the tree; a tree whose server was found gone connects to a server
  // started anew. S_OK.
  virtual HRESULT Refresh() = 0;
  // Sets the option words (c's low byte is kept) and lays the picker out again. S_OK.
  virtual HRESULT SetOptions(DWORD a, DWORD b, BOOL c) = 0;
  // The option words; E_INVALIDARG for NULL.
  virtual HRESULT GetOptions(ArkChooserOptions* out) = 0;
};
TAMSEL_INTERFACE(IArkChooser, "{6D9FA360-4EC0-11D2-8341-000000000000}")

struct IArkChooserSelection : IUnknown {
  // A new identifier bag with the id of every item of the tree that has one, marked or not.
  virtual HRESULT GetMarked(IIdBag** out) = 0;
  // A new identifier bag with the marked items' ids; *out NULL when nothing is marked. S_OK.
  virtual HRESULT GetSelected(IIdBag** out) = 0;
  // Accepted and not kept. S_OK.
  virtual HRESULT SetCallback(IUnknown* callback) = 0;
  // Marks the ids of the bag, after unmarking all when keep is 0 (a NULL bag unmarks all). S_OK.
  virtual HRESULT SetMarked(IIdBag* ids, SHORT keep) = 0;
};
TAMSEL_INTERFACE(IArkChooserSelection, "{BBB4D660-ACC2-11D3-88EF-00C0F01CA6A0}")

// The control class; in-process, apartment-threaded.
inline constexpr CLSID CLSID_ArkChooser = MakeGuid("{2AB98F46-4BDD-11D2-833A-000000000000}");
// The window id hosts give the picker in their panes.
constexpr UINT kArkChooserWindowId = 3827;
// The id SelectCategory takes to select no item.
inline constexpr GUID ArkID_NoSelection = MakeGuid("{9AE939CD-F82F-4B27-84A6-FC33AE813E7E}");
