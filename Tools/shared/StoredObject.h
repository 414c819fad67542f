// One stored object as the database tools look at it: opened through an in-process PelItem, and
// told apart whether it exists, is gone, or cannot be checked now. Only the store's own answer
// that no object has the id counts as gone: a server that is busy, stopped or failing says
// nothing about the object, and what points at it is kept.
#pragma once

#include <optional>
#include <string>

#include "Common/COM/Face.h"
#include "store/interfaces/PelItem.h"
#include "store/interfaces/PersistenceManager.h"

enum class Presence {
  kThere,    // the object opened
  kGone,     // the store says no object has the id (STG_E_FILENOTFOUND)
  kUnknown,  // anything else: no server, a failed call, a damaged object
};

// Opens the object; with kThere, *item (when given) holds it.
Presence OpenStoredObject(const GUID& id, Face<IPelItem>* item = nullptr);

// Tells whether stored objects exist with one call to the server's persistence manager each,
// where opening an object with its handlers takes several.
class StoreProbe {
 public:
  // Binds the persistence manager of the server (none when the server cannot be had: every
  // object is then kUnknown).
  StoreProbe();
  Presence Check(const GUID& id);

 private:
  Face<IPersistenceManager> store_;
};

// The object's name through its name handler (ArkID_Name, IName); nothing when the handler or
// the name cannot be had. An object without a name gives an empty text.
std::optional<std::string> ReadObjectName(IPelItem* item);
