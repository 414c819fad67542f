// StockDescriptionWeb: the stored web page that documents an object (for a control's host
// window, the host's identity): the owner names it in its GUID property PropID_DescriptionWeb.
#pragma once

#include "client/StockWeb.h"

class StockDescriptionWeb : public StockWeb {
 public:
  explicit StockDescriptionWeb(const GUID& ownerId) : ownerId(ownerId) {}

  // Reads the owner's PropID_DescriptionWeb and binds the face to that web's envelope. An owner
  // without one leaves the face unbound. Nothing throws.
  void GetEntryID();

  GUID ownerId;
  GUID webId = GUID_NULL;
};
