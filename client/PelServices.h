// PelServices: the one-call services that clients use most. Creation of in-process components
// with a report on failure (the static members, as the server and the store components use
// them), and, through a server object that the services object caches, finding and creating
// categories, the stock tree, and the display names of categories and objects. No service
// throws: failures are reported and give empty results, "(unable to find name)" or false. One
// services object is used from one thread.
#pragma once

#include <string>

#include "Common/COM/Face.h"
#include "Common/COM/Interface.h"
#include "curator/interfaces/Curator.h"
#include "platform/com/com.h"
#include "store/interfaces/TypedHandlers.h"

class PelServices {
 public:
  // CoCreateInstance(clsid, no outer object, CLSCTX_INPROC_SERVER, iid). A failure is reported
  // ("PelServices::CoCreateA: failed to CoCreate CLSID %s.") and gives NULL; otherwise the
  // interface, one reference for the caller.
  static void* CoCreateA(REFCLSID clsid, REFIID iid);
  template <class I>
  static I* CoCreateA(REFCLSID clsid) {
    return static_cast<I*>(CoCreateA(clsid, IID_OF(I)));
  }
  // A new GuidHandler, unbound. Empty (status 0x80009900) when it could not be created.
  static Interface<IGuidHandler> CreateGuidHandler();

  // The server object (class Curator, CLSCTX_ALL), made on first use and kept; one reference for
  // the caller. Empty (reported) when it cannot be made.
  Face<ICurator> GetCurator();
  // The category with the id, through the given server object or the services' own. Empty for
  // GUID_NULL and when there is none.
  Interface<ICategory> GetCategory(const GUID& id, ICurator* curator = nullptr);
  // The category with the id when it exists, unchanged (its name and parent are not touched);
  // otherwise a new subcategory of the parent, with the id (a GUID the server makes for
  // GUID_NULL), named when a name is given. Empty when nothing was found or made.
  Interface<ICategory> CreateCategory(const GUID& id, const GUID& parentID, const char* name,
                                      ICurator* curator = nullptr);
  // The user-interface categories handler installed on the category, as its interface IID_UIArks
  // (StockIds.h): one reference, NULL when there is none. The caller casts it to its
  // declaration of that interface.
  IUnknown* GetUICategories(const GUID& id);
  // The category's name; "(unable to find name)" when it cannot be had.
  static std::string GetCategoryName(const Interface<ICategory>& category);
  // The name of a category (kind 2) or of any other object (through its name handler);
  // "(unable to find name)" when it has none.
  std::string GetObjectName(const GUID& id, int kind);

  // Creates the stock category tree, or completes it, with its handlers, suggested rights and,
  // with stampVersion, the current version text (StockCategories.cpp). True when User, User
  // Profiles, Visible Objects, The Category tree, Favorites, Removed Items, My New Clips and Bit
  // Bucket exist afterwards and the handler of Visible Objects is installed; false otherwise. What
  // was made stays. The upgrade program completes the tree of an older database without stamping
  // it: it stamps the version only once everything else is done.
  bool CreateStockUserTree(bool stampVersion = true);

 private:
  // The given server object, else the services' own.
  Face<ICurator> ServerOr(ICurator* curator);

  Face<ICurator> curator_;
};

// The stock tree's creation by its other name.
namespace StockCategories {
inline bool Create(bool stampVersion = true) {
  return PelServices().CreateStockUserTree(stampVersion);
}
}  // namespace StockCategories
