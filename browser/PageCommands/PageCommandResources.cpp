// The page commands' tool bar: its layout, its two picture strips and the commands' texts
// ("name\ntool tip"), in the resources of the program the commands are compiled into.
#include "browser/PageCommands/PageCommandIcons.h"
#include "browser/PageCommands/PageCommandIds.h"
#include "browser/PageCommands/PageCommands.h"
#include "platform/ui/resources.h"

using namespace PageCommandIds;

TAMSEL_RESOURCES([](ResourceTable& r) {
  // The position in this list picks the picture: kRevert is eighth, so it takes columns 112 to 127
  // of both strips. Reordering the list without the strips would give buttons the wrong pictures.
  r.Toolbar(kToolbarResource, 16, 15,
            {kPrint, kSource, kCapture, kDelete, kCrop, kHighlight, kStrike, kRevert, kConvert,
             kExplore, kStop, kSearch, kHelp, kEditMode});
  // The normal strip shares the layout's id; the hot strip has its own.
  r.Bitmap(kToolbarResource, ImageSource::FromXpm(pagecommandicons::kNormalStrip));
  r.Bitmap(kHotBitmap, ImageSource::FromXpm(pagecommandicons::kHotStrip));
  r.String(kPrint, "print\nPrint the current page.");
  r.String(kSource, "source\nBrowse to the source of the clipping.");
  r.String(kCapture,
           "clip\nCapture the selected portion (or the whole) as a new clipping. Places the item "
           "in My New Clips.");
  r.String(kDelete, "del\nRemove the currently selected portion.");
  r.String(kCrop, "crop\nCrop the clipping to current selection.");
  r.String(kHighlight, "light\nHighlight the current selection.");
  r.String(kStrike, "strike\nStrikeout the current selection.");
  r.String(kHelp, "help\nWhat do you do with the Tamsel?");
  r.String(kSearch, "search\nStart a search within your clippings and categories.");
  r.String(kStop, "stop\nStop the current page from downloading.");
  r.String(kRevert, "revert\nDiscard the clipping and make this object refer back to its source.");
  // The name before the line break is the same as kCapture's, so only the id tells the two
  // commands apart.
  r.String(kConvert, "clip\nConvert this reference to a clipping.");
  r.String(kExplore, "explore\nOpen the clipping's folder in the file manager.");
});

// The result is constant; the reference is what counts. A call to this function makes the linker
// take this object file out of a library, and the registration above comes with it.
bool PageCommandResourcesLinked() { return true; }
