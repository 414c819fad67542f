// The WebPane library's resources: the icons of the web host's button, the bar's tool bar (its
// layout, pictures and texts). The tree pane compiled in brings its own (browser/TreePane).
#include "explorerbar/WebPane/BarCommandIcons.h"
#include "explorerbar/WebPane/BarCommandIds.h"
#include "explorerbar/WebPane/BarIcons.h"
#include "explorerbar/WebPane/BarIds.h"
#include "platform/ui/resources.h"

using namespace BarCommandIds;

TAMSEL_RESOURCES([](ResourceTable& r) {
  r.Icon(IDI_BAR_BUTTON, ImageSource::FromXpm(baricons::kButton));
  r.Icon(IDI_BAR_BUTTON_HOT, ImageSource::FromXpm(baricons::kHotButton));
  // The zeros name no command; they part the thirteen buttons into groups of 2, 4, 1, 5 and 1. The
  // numbers are the bar's own, which BarTreeFace maps to page commands and back.
  r.Toolbar(PageCommandIds::kToolbarResource, 16, 15,
            {kStartBrowser, kSearch, 0, kSource, kRevert, kConvert, kExplore, 0, kCapture, 0,
             kEditMode, kCrop, kDelete, kHighlight, kStrike, 0, kHelp});
  // The normal pictures are filed under the same number as the layout, while the hot ones have a
  // number of their own.
  r.Bitmap(PageCommandIds::kToolbarResource, ImageSource::FromXpm(barcommandicons::kNormalStrip));
  r.Bitmap(PageCommandIds::kHotBitmap, ImageSource::FromXpm(barcommandicons::kHotStrip));
  // Each text has two parts split at the newline, a short word and a full sentence; keep both when
  // changing one.
  r.String(kStartBrowser, "arkc00p\nStart the Tamsel Category Browser");
  r.String(kSearch, "search\nStart a search within your clippings and categories.");
  r.String(kSource, "source\nBrowse to the source of the clipping.");
  r.String(kRevert, "revert\nDiscard the clipping and make this object refer back to its source.");
  r.String(kConvert, "clip\nConvert this reference to a clipping.");
  r.String(kExplore, "explore\nOpen the clipping's folder in the file manager.");
  r.String(kCapture,
           "clip\nCapture the selected portion (or the whole) as a new clipping. Places the item "
           "in My New Clips.");
  r.String(kCrop, "crop\nCrop the clipping to current selection.");
  r.String(kDelete, "del\nRemove the currently selected portion.");
  r.String(kHighlight, "light\nHighlight the current selection.");
  r.String(kStrike, "strike\nStrikeout the current selection.");
  r.String(kHelp, "help\nWhat do you do with the Tamsel?");
});

// Calling this from the class-object entry point and from the band's constructor makes the linker
// keep this object file, and with it the registration above, when it comes from a static library.
bool BarResourcesLinked() { return true; }
