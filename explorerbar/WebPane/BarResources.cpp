// The WebPane library's resources: the icons of the web host's button and of the notice.
#include "browser/TreePane/BrowserIcons.h"
#include "explorerbar/WebPane/BarIcons.h"
#include "explorerbar/WebPane/BarIds.h"
#include "platform/ui/resources.h"

TAMSEL_RESOURCES([](ResourceTable& r) {
  r.Icon(IDI_BAR_BUTTON, ImageSource::FromXpm(baricons::kButton));
  r.Icon(IDI_BAR_BUTTON_HOT, ImageSource::FromXpm(baricons::kHotButton));
  r.Icon(IDI_BAR_NOTICE, ImageSource::FromXpm(browsericons::kProgramIcon));
});

bool BarResourcesLinked() { return true; }
