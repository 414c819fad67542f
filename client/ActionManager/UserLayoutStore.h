// The layout records of the control host windows, kept per user in the database: the record of a
// control class is the property PropID_UIHostLayout of the per-user layout object that the class
// id names (client/PerUserLayout.h), 20 bytes as WindowLayoutBytes writes them.
#pragma once

#include "client/ActionManager/HostLayout.h"

class UserLayoutStore final : public WindowLayoutStore {
 public:
  // False when no record is stored, or the stored one is no record (ReadWindowLayoutBytes).
  bool Read(const GUID& key, WindowLayoutRecord* record) override;
  // Replaces the stored record; a failure is reported.
  void Write(const GUID& key, const WindowLayoutRecord& record) override;
};
