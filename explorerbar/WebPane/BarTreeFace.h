// BarTreeFace: the tree face of the bar (the top row of the bar pane).
#pragma once

#include "platform/base/guid.h"
#include "platform/com/variant.h"
#include "platform/ui/window.h"

class TheBar;
class BarAnnotationHost;

class BarTreeFace final : public Window {
 public:
  ~BarTreeFace() override;

  void AttachBand(TheBar* band) { band_ = band; }
  void SetAnnotationHost(BarAnnotationHost* host) { annotation_ = host; }
  void Initialise() {}
  void HandSiteToControls() {}
  void StopListening() {}
  HRESULT Exec(const GUID*, DWORD, DWORD, VARIANT*, VARIANT*) { return S_OK; }

 private:
  TheBar* band_ = nullptr;
  BarAnnotationHost* annotation_ = nullptr;
};
