// Hooks a category consults before it forgets an object or unlinks a subcategory. Served by
// handler classes installed on categories (found by the category's handler search, unlimited
// depth). An answer of PEL_S_SKIPSTEP (0x00008025) makes the category skip its own step; any
// other answer lets it go on (a failure is only reported).
#pragma once

#include "curator/interfaces/Category.h"

struct IOrphanControl : IUnknown {
  // Before the category removes its id from the object's parent record.
  virtual HRESULT ForgetArkForObject(GUID categoryID, GUID objectID) = 0;
  // Before the object leaves the category's object list.
  virtual HRESULT ForgetObject(GUID categoryID, GUID objectID) = 0;
  // On the parent's hook, before the child leaves the parent's subcategory list.
  virtual HRESULT ForgetChildArk(GUID parentID, GUID childID) = 0;
  // On the child's hook, before the child drops the parent from its parent list.
  virtual HRESULT ForgetParentArk(GUID parentID, GUID childID) = 0;
};
TAMSEL_INTERFACE(IOrphanControl, "{8071037E-B137-4794-B156-523773D15DC5}")

// A handler an object may aggregate with the forgetting category as its type category; told when
// the object is forgotten from that category.
struct IForgetNotify : IUnknown {
  virtual HRESULT ObjectForgotten(ICategory* category) = 0;
};
TAMSEL_INTERFACE(IForgetNotify, "{2F87FD15-0C5D-496A-A074-37E7AB7CB78B}")
