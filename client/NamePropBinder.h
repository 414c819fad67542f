// NamePropBinder: the name of one stored object, read and written through its name handler;
// a changed name is announced to every listener as a change of PropID_Name.
#pragma once

#include <string>
#include <string_view>

#include "client/ObjectFace.h"

class NamePropBinder {
 public:
  explicit NamePropBinder(const GUID& id = GUID_NULL) : object_(id) {}

  // Opens the object when needed; whether it can be reached.
  bool CanReach() { return object_.EnsureOpen(); }
  // The name; read again with refresh.
  std::string GetName(bool refresh = false) { return object_.GetName(refresh); }
  // Writes the name when it differs from the one read last and announces the change. Whether the
  // object has that name afterwards.
  bool SetName(std::string_view name);
  // Another object (its item opened when needed).
  void SetId(const GUID& id) { object_.SetID(id); }
  // An object that is open already.
  void SetItem(IPelItem* item);

  // The object's id; GUID_NULL for none.
  const GUID& Id() const { return object_.id; }
  // The object, opened when needed; empty when it cannot be reached.
  Interface<IPelItem> Item() { return object_.GetPelItem(); }

 private:
  ObjectFace object_;
};
