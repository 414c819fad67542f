// ResourceLocator: LinkDesk's help locator. Keeps no state; every creation makes a new object.
#pragma once

#include "htmlkit/interfaces/HelpLocator.h"
#include "platform/com/module/com_object.h"

class ResourceLocator final : public ComObject<IHelpLocator> {
 public:
  HRESULT Locate(LPCSTR request) override;
};
