// AccessRights: the suggested owner and rights of one stored object, through its rights handler.
// Loaded once; a change is stored when the face is destroyed (or by StoreRights), and only a
// change: a face that was only read writes nothing.
#pragma once

#include "Common/COM/Interface.h"
#include "Common/COM/RefCounted.h"
#include "store/interfaces/PelItem.h"
#include "store/interfaces/ResourceHandlers.h"

class AccessRights : public RefCounted {
 public:
  // Opens the object and loads its rights (nothing for GUID_NULL).
  explicit AccessRights(const GUID& id);
  // Stores a change, then releases the object and the handler.
  ~AccessRights() override;

  // Aggregates the rights handler when none is held and the object is; whether one is held.
  bool BindRightsHandler();
  // Once: reads whether the object has rights and, when it has, the record.
  void LoadRights();
  // Loads the rights; when they are held already and equal (owner and bits), nothing; otherwise
  // keeps the new ones as a change.
  void SetRights(const SuggestedRights& rights);
  // Writes a loaded change: the record, or the removal of the record when there are no rights.
  void StoreRights();

  // A short-lived face on the object that sets the rights and stores them.
  static void SetRightsOf(const GUID& id, const SuggestedRights& rights);

  bool IsLoaded() const { return loaded_; }
  // Whether the object has a rights record (after loading).
  bool HasRights() const { return hasRights_; }
  const SuggestedRights& Rights() const { return rights_; }

 private:
  GUID id_;
  Interface<ISuggestedAccess> handler_;
  Interface<IPelItem> object_;
  bool changed_ = false;
  bool hasRights_ = false;
  bool loaded_ = false;
  SuggestedRights rights_{};
};
