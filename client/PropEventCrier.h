// PropEventCrier: announces a changed property of an object to every listener, through the root
// category's event reflector.
#pragma once

#include "Common/COM/Face.h"
#include "Common/COM/guid.h"
#include "curator/interfaces/CategoryEvents.h"

class PropEventCrier {
 public:
  // Takes the root category's IEventReflector (reported when it cannot be had).
  PropEventCrier();

  // The reflector's PropChanged; without a reflector only a report.
  void PropChanged(const guid& objectID, const guid& propertyID);

 private:
  Face<IEventReflector> reflector_;
};
