// The picker's pictures: the item images, the check-box state images and the check cursors,
// drawn for this system (XPM), added to the resources of the module they are compiled into when
// the tree first asks for them.
#include "picker/ArkChooser/PickerPictures.h"

#include "picker/ArkChooser/PickerIds.h"
#include "picker/ArkChooser/PickerResources.h"

namespace {

// An XPM strip: the first string gives width 128, height 16, 11 colours and 1 character per pixel,
// so 11 colour lines and 16 rows of 128 characters follow. It holds eight pictures of 16 x 16 side
// by side, and picture n starts at column n * 16, for example the open folder, number 2, at column
// 32. Code that picks a picture by number depends on this order, so a new one belongs at the right
// end, with the width raised by 16. Magenta is an ordinary colour here, which the loader of the
// strip has to mask out.
static const char* const kTreeImagesXpm[] = {
    "128 16 11 1",
    "G c #2E9E40",
    "Y c #F7DD8A",
    "b c #2F6FD0",
    "c c #9CCFF5",
    "g c #707070",
    "k c #000000",
    "l c #D8D8D8",
    "m c #FF00FF",
    "o c #A07818",
    "w c #FFFFFF",
    "y c #F2C94C",
    "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm",
    "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmkkkkkkkmmmmmmmmmkkkkkkkmmmmmmmmmkkkkkkkmmmmmmmmmkkkkkkkmmmmmmmmmkkkkkkkmmmmmm",
    "mmmmmmmmmmmmmmmmmoooooommmmmmmmmmoooooommmmmmmmmmmmkwwwwwkkmmmmmmmmklllllkkmmmmmmmmkwwwwwkkmmmmmmmmkwwwwwkkmmmmmmmmkwwwwwkkmmmmm",
    "mmmmmmmmmmmmmmmmmoyyyyommmmmmmmmmoyyyyommmmmmmmmmmmkwwwwwkwkmmmmmmmklllllklkmmmmmmmkwwwwwkwkmmmmmmmkwwwwwkwkmmmmmmmkwwwwwkwkmmmm",
    "mmmmmmmmmmmmmmmmmoooooooooooooommoooooooooooooommmmkwwwwwkkkkmmmmmmklllllkkkkmmmmmmkwwwwwkkkkmmmmmmkwwwwwkkkkmmmmmmkwwwwwkkkkmmm",
    "mmmmmmmmmmmmmmmmmoyyyyyyyyyyyyommoyyyyyyyyyyyyommmmkwwwwwwwwkmmmmmmkllllllllkmmmmmmkwwwwwwwwkmmmmmmkwwwwwwwwkmmmmmmkwwwwwwwwkmmm",
    "mmmmmmggggmmmmmmmoyyyyyyyyyyyyommoyyyyyyyyyyyyommmmkwbbccbbwkmmmmmmkllllllllkmmmmmmkwwwwwwwwkmmmmmmkwkkkkkkwkmmmmmmkwGwwwwwwkmmm",
    "mmmmmmggggmmmmmmmoyyyyyyyyyyyyommoyooooooooooooommmkwbbccbbwkmmmmmmkllllllllkmmmmmmkwccccccwkmmmmmmkwwwwwwwwkmmmmmmkwGGGGGGwkmmm",
    "mmmmmmggggmmmmmmmoyyyyyyyyyyyyommoyoYYYYYYYYYYYYmmmkwbwccwbwkmmmmmmkllllllllkmmmmmmkwcccyccwkmmmmmmkwkkkkkkwkmmmmmmkwwwwwwwwkmmm",
    "mmmmmmggggmmmmmmmoyyyyyyyyyyyyommoyoYYYYYYYYYYYYmmmkwbbccbbwkmmmmmmkllllllllkmmmmmmkwccccccwkmmmmmmkwwwwwwwwkmmmmmmkwGGGGwwwkmmm",
    "mmmmmmmmmmmmmmmmmoyyyyyyyyyyyyommoyoYYYYYYYYYYYYmmmkwbbccbbwkmmmmmmkllllllllkmmmmmmkwGGGGGGwkmmmmmmkwkkkkkkwkmmmmmmkwwwwwwwwkmmm",
    "mmmmmmmmmmmmmmmmmoyyyyyyyyyyyyommoyoYYYYYYYYYYYYmmmkwbbccbbwkmmmmmmkllllllllkmmmmmmkwGGGGGGwkmmmmmmkwwwwwwwwkmmmmmmkwwGGGGGwkmmm",
    "mmmmmmmmmmmmmmmmmoyyyyyyyyyyyyommoyoYYYYYYYYYYYYmmmkwwwwwwwwkmmmmmmkllllllllkmmmmmmkwGGGGGGwkmmmmmmkwkkkkkkwkmmmmmmkwwwwwwwwkmmm",
    "mmmmmmmmmmmmmmmmmoooooooooooooommooooooooooooooommmkwwwwwwwwkmmmmmmkllllllllkmmmmmmkwwwwwwwwkmmmmmmkwwwwwwwwkmmmmmmkwwwwwwwwkmmm",
    "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmkkkkkkkkkkmmmmmmkkkkkkkkkkmmmmmmkkkkkkkkkkmmmmmmkkkkkkkkkkmmmmmmkkkkkkkkkkmmm",
    "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm"
};
// Three cells of 16 x 16: blank, empty box, ticked box. In a Windows tree view state image 0 means
// no state image, which is why the first cell can stay blank and the boxes are numbers 1 and 2.
// Both boxes fill columns 2 to 13 of their cell, so ticking an item does not make its box jump.
static const char* const kStateImagesXpm[] = {
    "48 16 3 1",
    "k c #000000",
    "m c #FF00FF",
    "w c #FFFFFF",
    "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm",
    "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm",
    "mmmmmmmmmmmmmmmmmmkkkkkkkkkkkkmmmmkkkkkkkkkkkkmm",
    "mmmmmmmmmmmmmmmmmmkwwwwwwwwwwkmmmmkwwwwwwwwwwkmm",
    "mmmmmmmmmmmmmmmmmmkwwwwwwwwwwkmmmmkwwwwwwwwwwkmm",
    "mmmmmmmmmmmmmmmmmmkwwwwwwwwwwkmmmmkwwwwwwwwkwkmm",
    "mmmmmmmmmmmmmmmmmmkwwwwwwwwwwkmmmmkwwwwwwwwkwkmm",
    "mmmmmmmmmmmmmmmmmmkwwwwwwwwwwkmmmmkwkwwwwwkkwkmm",
    "mmmmmmmmmmmmmmmmmmkwwwwwwwwwwkmmmmkwkkwwwkkwwkmm",
    "mmmmmmmmmmmmmmmmmmkwwwwwwwwwwkmmmmkwwkkwkkwwwkmm",
    "mmmmmmmmmmmmmmmmmmkwwwwwwwwwwkmmmmkwwwkkkwwwwkmm",
    "mmmmmmmmmmmmmmmmmmkwwwwwwwwwwkmmmmkwwwwkwwwwwkmm",
    "mmmmmmmmmmmmmmmmmmkwwwwwwwwwwkmmmmkwwwwwwwwwwkmm",
    "mmmmmmmmmmmmmmmmmmkkkkkkkkkkkkmmmmkkkkkkkkkkkkmm",
    "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm",
    "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm"
};
// Colour None makes the surroundings transparent, so unlike the strips above this picture needs no
// mask colour. The arrow's tip is at pixel 0,0 and the ticked box sits below and to the right of
// it, at columns 12 to 23 and rows 14 to 25. The first string has just the four required numbers
// and no hot spot.
static const char* const kCheckItemCursorXpm[] = {
    "32 32 3 1",
    "k c #000000",
    "m c None",
    "w c #FFFFFF",
    "kmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm",
    "kkmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm",
    "kwkmmmmmmmmmmmmmmmmmmmmmmmmmmmmm",
    "kwwkmmmmmmmmmmmmmmmmmmmmmmmmmmmm",
    "kwwwkmmmmmmmmmmmmmmmmmmmmmmmmmmm",
    "kwwwwkmmmmmmmmmmmmmmmmmmmmmmmmmm",
    "kwwwwwkmmmmmmmmmmmmmmmmmmmmmmmmm",
    "kwwwwwwkmmmmmmmmmmmmmmmmmmmmmmmm",
    "kwwwwwwwmmmmmmmmmmmmmmmmmmmmmmmm",
    "kwwwwwwwmmmmmmmmmmmmmmmmmmmmmmmm",
    "kwwwwwwwmmmmmmmmmmmmmmmmmmmmmmmm",
    "kkkkkwwwmmmmmmmmmmmmmmmmmmmmmmmm",
    "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm",
    "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm",
    "mmmmmmmmmmmmkkkkkkkkkkkkmmmmmmmm",
    "mmmmmmmmmmmmkwwwwwwwwwwkmmmmmmmm",
    "mmmmmmmmmmmmkwwwwwwwwwwkmmmmmmmm",
    "mmmmmmmmmmmmkwwwwwwwwkwkmmmmmmmm",
    "mmmmmmmmmmmmkwwwwwwwwkwkmmmmmmmm",
    "mmmmmmmmmmmmkwkwwwwwkkwkmmmmmmmm",
    "mmmmmmmmmmmmkwkkwwwkkwwkmmmmmmmm",
    "mmmmmmmmmmmmkwwkkwkkwwwkmmmmmmmm",
    "mmmmmmmmmmmmkwwwkkkwwwwkmmmmmmmm",
    "mmmmmmmmmmmmkwwwwkwwwwwkmmmmmmmm",
    "mmmmmmmmmmmmkwwwwwwwwwwkmmmmmmmm",
    "mmmmmmmmmmmmkkkkkkkkkkkkmmmmmmmm",
    "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm",
    "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm",
    "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm",
    "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm",
    "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm",
    "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm"
};
// The same arrow and ticked box as in the item cursor, at the same pixels, so changing between the
// two does not shift the pointer. What sets it apart is the line with three crossbars at columns
// 26 to 30, which stands for the branch below an item.
static const char* const kCheckBranchCursorXpm[] = {
    "32 32 3 1",
    "k c #000000",
    "m c None",
    "w c #FFFFFF",
    "kmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm",
    "kkmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm",
    "kwkmmmmmmmmmmmmmmmmmmmmmmmmmmmmm",
    "kwwkmmmmmmmmmmmmmmmmmmmmmmmmmmmm",
    "kwwwkmmmmmmmmmmmmmmmmmmmmmmmmmmm",
    "kwwwwkmmmmmmmmmmmmmmmmmmmmmmmmmm",
    "kwwwwwkmmmmmmmmmmmmmmmmmmmmmmmmm",
    "kwwwwwwkmmmmmmmmmmmmmmmmmmmmmmmm",
    "kwwwwwwwmmmmmmmmmmmmmmmmmmmmmmmm",
    "kwwwwwwwmmmmmmmmmmmmmmmmmmmmmmmm",
    "kwwwwwwwmmmmmmmmmmmmmmmmmmmmmmmm",
    "kkkkkwwwmmmmmmmmmmmmmmmmmmmmmmmm",
    "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm",
    "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm",
    "mmmmmmmmmmmmkkkkkkkkkkkkmmmmkmmm",
    "mmmmmmmmmmmmkwwwwwwwwwwkmmmmkmmm",
    "mmmmmmmmmmmmkwwwwwwwwwwkmmkkkkkm",
    "mmmmmmmmmmmmkwwwwwwwwkwkmmmmkmmm",
    "mmmmmmmmmmmmkwwwwwwwwkwkmmmmkmmm",
    "mmmmmmmmmmmmkwkwwwwwkkwkmmmmkmmm",
    "mmmmmmmmmmmmkwkkwwwkkwwkmmmmkmmm",
    "mmmmmmmmmmmmkwwkkwkkwwwkmmmmkmmm",
    "mmmmmmmmmmmmkwwwkkkwwwwkmmkkkkkm",
    "mmmmmmmmmmmmkwwwwkwwwwwkmmmmkmmm",
    "mmmmmmmmmmmmkwwwwwwwwwwkmmmmkmmm",
    "mmmmmmmmmmmmkkkkkkkkkkkkmmmmkmmm",
    "mmmmmmmmmmmmmmmmmmmmmmmmmmmmkmmm",
    "mmmmmmmmmmmmmmmmmmmmmmmmmmkkkkkm",
    "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm",
    "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm",
    "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm",
    "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm"
};

}  // namespace

// The static's initialiser does the work, so the language guarantees that it runs once, even when
// two threads make the first call together; later calls just return the handle. If it throws, the
// static stays unset and the next call starts over. PickerPane::CreatePane calls this before it
// makes any window, because the toolbar is created from these resources.
HINSTANCE PickerModule() {
  static const HINSTANCE module = [] {
    // A reference, so everything below is added to the module's own table.
    ResourceTable& r = ModuleResources(ThisModule());
    r.Bitmap(IDB_TREE_IMAGES, ImageSource::FromXpm(kTreeImagesXpm));
    r.Bitmap(IDB_STATE_IMAGES, ImageSource::FromXpm(kStateImagesXpm));
    // The two cursor pictures are registered as icons, so they must be looked up as icons and not
    // as cursors.
    r.Icon(IDI_CHECK_ITEM, ImageSource::FromXpm(kCheckItemCursorXpm));
    r.Icon(IDI_CHECK_BRANCH, ImageSource::FromXpm(kCheckBranchCursorXpm));
    // Runs inside the initialiser, so nothing called from here may call PickerModule() again:
    // entering a static's initialisation recursively is undefined.
    AddPickerResources(r);
    // The same module whose table was filled, so the handle returned and the resources belong
    // together.
    return ThisModule();
  }();
  return module;
}
