// Component categories: a class states which categories of behaviour it implements, and which it
// requires of its container, as keys under its class key; hosts enumerate the classes of a
// category. The runtime itself serves the manager (CLSID_StdComponentCategoriesMgr, in-process,
// no library), registered nowhere:
//
//   HKEY_CLASSES_ROOT\CLSID\{clsid}\Implemented Categories\{catid}
//   HKEY_CLASSES_ROOT\CLSID\{clsid}\Required Categories\{catid}
//   HKEY_CLASSES_ROOT\Component Categories\{catid}     "<lcid in hex>" = description
//
// Writes through HKEY_CLASSES_ROOT land in the user's classes; the views merge the machine's.
#pragma once

#include "platform/com/unknown.h"

using CATID = GUID;
using REFCATID = const CATID&;

inline constexpr CLSID CLSID_StdComponentCategoriesMgr =
    MakeGuid("{0002E005-0000-0000-C000-000000000046}");

// An enumerator of GUIDs (class ids, category ids).
struct IEnumGUID : IUnknown {
  virtual HRESULT Next(ULONG count, GUID* out, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumGUID** out) = 0;
};
TAMSEL_INTERFACE(IEnumGUID, "{0002E000-0000-0000-C000-000000000046}")
using IEnumCLSID = IEnumGUID;
using IEnumCATID = IEnumGUID;

struct CATEGORYINFO {
  CATID catid;
  LCID lcid;
  char szDescription[128];  // UTF-8
};

struct IEnumCATEGORYINFO;

struct ICatRegister : IUnknown {
  // Writes each category's description for its locale; E_INVALIDARG for a NULL array.
  virtual HRESULT RegisterCategories(ULONG count, CATEGORYINFO infos[]) = 0;
  // Removes the categories' keys (their descriptions in every locale).
  virtual HRESULT UnRegisterCategories(ULONG count, CATID catids[]) = 0;
  // Marks the class as implementing (requiring) each category; the class key is made when
  // missing. Unmarking removes each category's key, and the list's key once it is empty; a mark
  // that is not there is no failure. E_INVALIDARG for a NULL array with a count; E_FAIL when the
  // registry refuses a write.
  virtual HRESULT RegisterClassImplCategories(REFCLSID clsid, ULONG count, CATID catids[]) = 0;
  virtual HRESULT UnRegisterClassImplCategories(REFCLSID clsid, ULONG count, CATID catids[]) = 0;
  virtual HRESULT RegisterClassReqCategories(REFCLSID clsid, ULONG count, CATID catids[]) = 0;
  virtual HRESULT UnRegisterClassReqCategories(REFCLSID clsid, ULONG count, CATID catids[]) = 0;
};
TAMSEL_INTERFACE(ICatRegister, "{0002E012-0000-0000-C000-000000000046}")

// Category lists that a question leaves out: (ULONG)-1 as the count.
inline constexpr ULONG kAnyCategories = static_cast<ULONG>(-1);

struct ICatInformation : IUnknown {
  // Not served: E_NOTIMPL.
  virtual HRESULT EnumCategories(LCID lcid, IEnumCATEGORYINFO** out) = 0;
  virtual HRESULT GetCategoryDesc(REFCATID catid, LCID lcid, LPSTR* description) = 0;
  // The registered classes (HKEY_CLASSES_ROOT\CLSID, in the order of their keys) that implement
  // at least one of the implemented categories (any class when implementedCount is
  // kAnyCategories) and require no category outside the required ones (requirements are not
  // looked at when requiredCount is kAnyCategories, and 0 asks for classes that require none).
  virtual HRESULT EnumClassesOfCategories(ULONG implementedCount, const CATID implemented[],
                                          ULONG requiredCount, const CATID required[],
                                          IEnumCLSID** out) = 0;
  // S_OK when the class passes the same test, S_FALSE when not.
  virtual HRESULT IsClassOfCategories(REFCLSID clsid, ULONG implementedCount,
                                      const CATID implemented[], ULONG requiredCount,
                                      const CATID required[]) = 0;
  // Not served: E_NOTIMPL.
  virtual HRESULT EnumImplCategoriesOfClass(REFCLSID clsid, IEnumCATID** out) = 0;
  virtual HRESULT EnumReqCategoriesOfClass(REFCLSID clsid, IEnumCATID** out) = 0;
};
TAMSEL_INTERFACE(ICatInformation, "{0002E013-0000-0000-C000-000000000046}")
