// The ArkDossier library's resources: the command menu with a picture per command, the info
// tip's texts, the dialogs that say a file has no bindings and ask before a drop is added, and
// the file type's icons.
#include "htmlkit/MarkupKnob/KnobState.h"
#include "platform/ui/dialog.h"
#include "platform/ui/resources.h"
#include "shell/ArkDossier/DossierIds.h"

namespace {

// The strings follow the XPM layout: the first gives width, height, number of colours and
// characters per pixel, then comes one string per colour, then one per row. Here "16 16 5 1" means
// 5 colour strings and 16 rows of 16 characters, 22 strings in all. Adding a colour or a row
// without changing the first string makes the reader take the wrong strings for rows. A dot has
// the colour None and leaves the menu's background visible.
static const char* const kActivateBrowserXpm[] = {
    "16 16 5 1",
    ". c None",
    "k c #000000",
    "w c #FFFFFF",
    "b c #2F6FD0",
    "y c #F2C94C",
    "................",
    "................",
    ".kkkkkkkkkkkkkk.",
    ".kbbbbbbbbbbbbk.",
    ".kbbbbbbbbbbbbk.",
    ".kwwwwwwwwwwwwk.",
    ".kwykkkkkwwwwwk.",
    ".kwwwwwwwwwwwwk.",
    ".kwyykkkkkwwwwk.",
    ".kwwwwwwwwwwwwk.",
    ".kwyykkkkkwwwwk.",
    ".kwwwwwwwwwwwwk.",
    ".kwwwwwwwwwwwwk.",
    ".kkkkkkkkkkkkkk.",
    "................",
    "................",
};
// With four colours this picture has 1 + 4 + 16 = 21 strings. The corners stay None, so the blue
// disc with its green patches looks round on any background.
static const char* const kActivateWebXpm[] = {
    "16 16 4 1",
    ". c None",
    "k c #000000",
    "b c #2F6FD0",
    "g c #2E9E40",
    "................",
    ".....kkkkkk.....",
    "...kkkbbbbkkk...",
    "..kkbbbbbbbbkk..",
    "..kbbggbbbbbbk..",
    ".kkbbbgbbbbbbkk.",
    ".kbbbgggbbbbbbk.",
    ".kbbbbbbbbbbbbk.",
    ".kbbbbbbbggbbbk.",
    ".kbbggbbbgggbbk.",
    ".kkbbgbbbggbbkk.",
    "..kbbbbbbbbbbk..",
    "..kkbbbbbbbbkk..",
    "...kkkbbbbkkk...",
    ".....kkkkkk.....",
    "................",
};
// The sheet's lines stand on every second row, which keeps them apart at this size. The grey "l"
// is used for the clip alone.
static const char* const kPasteXpm[] = {
    "16 16 5 1",
    ". c None",
    "k c #000000",
    "w c #FFFFFF",
    "o c #A07818",
    "l c #D8D8D8",
    "................",
    ".....kkkkk......",
    "..kkkklllkkkk...",
    "..kookkkkkook...",
    "..kowwwwwwwok...",
    "..kowwwwwwwok...",
    "..kowkkkkkwok...",
    "..kowwwwwwwok...",
    "..kowkkkkkwok...",
    "..kowwwwwwwok...",
    "..kowkkkkkwok...",
    "..kowwwwwwwok...",
    "..kowwwwwwwok...",
    "..kowwwwwwwok...",
    "..kkkkkkkkkkk...",
    "................",
};
// The front sheet is drawn over the back one simply by its characters replacing those of the back
// sheet, so moving either means redrawing the rows where they meet, the sixth to the eleventh.
static const char* const kCopyContentXpm[] = {
    "16 16 3 1",
    ". c None",
    "k c #000000",
    "w c #FFFFFF",
    "................",
    ".kkkkkkkk.......",
    ".kwwwwwwk.......",
    ".kwwwwwwk.......",
    ".kwwwwwwk.......",
    ".kwwwwkkkkkkkkk.",
    ".kwwwwkwwwwwwwk.",
    ".kwwwwkwkkkkkwk.",
    ".kwwwwkwwwwwwwk.",
    ".kwwwwkwkkkkkwk.",
    ".kkkkkkwwwwwwwk.",
    "......kwkkkkkwk.",
    "......kwwwwwwwk.",
    "......kwwwwwwwk.",
    "......kkkkkkkkk.",
    "................",
};
// It has the layout of the picture before it, with blue lines and a grey corner on the front sheet
// to tell the two copy commands apart.
static const char* const kCopyFilesXpm[] = {
    "16 16 5 1",
    ". c None",
    "k c #000000",
    "w c #FFFFFF",
    "l c #D8D8D8",
    "b c #2F6FD0",
    "................",
    ".kkkkkkkk.......",
    ".kwwwwwwk.......",
    ".kwwwwwwk.......",
    ".kwwwwwwk.......",
    ".kwwwwkkkkkklll.",
    ".kwwwwkwwwwwlll.",
    ".kwwwwkwwwwwlll.",
    ".kwwwwkwwwwwwwk.",
    ".kwwwwkwbbbbwwk.",
    ".kkkkkkwwwwwwwk.",
    "......kwbbbbwwk.",
    "......kwwwwwwwk.",
    "......kwwwwwwwk.",
    "......kkkkkkkkk.",
    "................",
};
// No black is declared here: the outlines use the darker "o", so a "k" in a row would have no
// colour.
static const char* const kCopyCategoriesXpm[] = {
    "16 16 3 1",
    ". c None",
    "y c #F2C94C",
    "o c #A07818",
    "................",
    "................",
    ".oooo...........",
    ".ooooooooo......",
    ".oyyyyyyyo......",
    ".oyyyyyyyo......",
    ".oyyyyoooo......",
    ".oyyyyooooooooo.",
    ".oyyyyoyyyyyyyo.",
    ".oyyyyoyyyyyyyo.",
    ".ooooooyyyyyyyo.",
    "......oyyyyyyyo.",
    "......oyyyyyyyo.",
    "......oyyyyyyyo.",
    "......ooooooooo.",
    "................",
};
// At 32 by 32 with seven colours the array has 1 + 7 + 32 = 40 strings. The folder is wider than
// the sheet behind it and covers the sheet's right edge from the fifteenth row to the
// twenty-seventh.
static const char* const kCategoryFileXpm[] = {
    "32 32 7 1",
    ". c None",
    "k c #000000",
    "w c #FFFFFF",
    "l c #D8D8D8",
    "y c #F2C94C",
    "o c #A07818",
    "r c #C02020",
    "................................",
    ".....kkkkkkkkkkkkkkk............",
    ".....kwwwwwwwwwwwwwkl...........",
    ".....kwwwwwwwwwwwwwkll..........",
    ".....kwwwwwwwwwwwwwklll.........",
    ".....kwwwwwwwwwwwwwkllll........",
    ".....kwwwwwwwwwwwwwklllll.......",
    ".....kwwwwwwwwwwwwwwwwwwk.......",
    ".....kwwwwwwwwwwwwwwwwwwk.......",
    ".....kwwwwwwwwwwwwwwwwwwk.......",
    ".....kwwwwwwwwwwwwwwwwwwk.......",
    ".....kwwwwwwwwwwwwwwwwwwk.......",
    ".....kwwwooooooowwwwwwwwk.......",
    ".....kwwwooooooowwwwwwwwk.......",
    ".....kwwwoooooooooooooooooo.....",
    ".....kwwwoyyyyyyyyyyyyyyyyo.....",
    ".....kwwwoyyyyyyyyyyyyyyyyo.....",
    ".....kwwwoyyyyyyyyyyyyyyyyo.....",
    ".....kwwwoyyrrrrrrrrrrrryyo.....",
    ".....kwwwoyyrrrrrrrrrrrryyo.....",
    ".....kwwwoyyyyyyyyyyyyyyyyo.....",
    ".....kwwwoyyyyyyyyyyyyyyyyo.....",
    ".....kwwwoyyyyyyyyyyyyyyyyo.....",
    ".....kwwwoyyyyyyyyyyyyyyyyo.....",
    ".....kwwwoyyyyyyyyyyyyyyyyo.....",
    ".....kwwwoyyyyyyyyyyyyyyyyo.....",
    ".....kwwwoooooooooooooooooo.....",
    ".....kwwwwwwwwwwwwwwwwwwk.......",
    ".....kwwwwwwwwwwwwwwwwwwk.......",
    ".....kwwwwwwwwwwwwwwwwwwk.......",
    ".....kkkkkkkkkkkkkkkkkkkk.......",
    "................................",
};
// The small form is drawn by hand, not scaled from the large one: the folded corner is left out,
// so "l" is not declared, and the red band is one row high in place of two.
static const char* const kCategoryFileSmallXpm[] = {
    "16 16 6 1",
    ". c None",
    "k c #000000",
    "w c #FFFFFF",
    "y c #F2C94C",
    "o c #A07818",
    "r c #C02020",
    "................",
    "..kkkkkkkkkkk...",
    "..kwwwwwwwwwk...",
    "..kwwwwwwwwwk...",
    "..kwwwwwwwwwk...",
    "..kwwwwwwwwwk...",
    "..kwwoooowwwk...",
    "..kwwoooooooooo.",
    "..kwwoyyyyyyyyo.",
    "..kwwoyrrrrrryo.",
    "..kwwoyyyyyyyyo.",
    "..kwwoyyyyyyyyo.",
    "..kwwoyyyyyyyyo.",
    "..kwwoyyyyyyyyo.",
    "..kkkoooooooooo.",
    "................",
};

// The markup brings its own style for its paragraphs. The steps name the Properties command and a
// tab by its place and title, so a change to the sheet's pages has to be carried over here.
constexpr char kNoBindingsHtml[] =
    "<style> p {font: 8pt \"Verdana\"} </style><p>This ArkDossier is not bound to any Categories. "
    "To make Category bindings, do\r\nthe following:</p>\r\n<p>\r\n<ol>\r\n  <li>Close this box, "
    "by selecting OK.</li>\r\n  <li>Click the Right Mouse Button once on the ArkDossier's "
    "icon.&nbsp; You will\r\n    get a Context Menu.</li>\r\n  <li>Select Properties from that "
    "Context Menu.</li>\r\n  <li>Select the second tab, Category Bindings.</li>\r\n  <li>Check one "
    "or more Categories this file should represent.</li>\r\n</ol>\r\n</p>";

// The text speaks of proceeding, which is the wording of the IDOK button in the dialog that shows
// it; keep the two in step.
constexpr char kDropConfirmationHtml[] =
    "<style> p {font:10pt \"Verdana\"} </style><p>Items have been dropped on this "
    "ArkDossier.&nbsp; If you proceed, these items\r\nwill be added to each Category this "
    "ArkDossier is bound to.&nbsp; </p>\r\n<p>You can view and work with the ArkDossier's primary "
    "Category by activating this\r\nfile, typically by double-clicking.</p>";

// Each resource is entered under the id by which other code asks for it. The menu's two outer
// entries have id 0 because they only open a submenu; the commands sit one level down.
void AddResources(ResourceTable& r) {
  r.Menu(IDR_DOSSIER_MENU,
         {{"StdMenu",
           0,
           MF_POPUP,
           {{"Activate Category (in ArkBrowser)", ID_ACTIVATE_BROWSER},
            {"Activate Category in Tamsel Web", ID_ACTIVATE_WEB},
            {"", 0, MF_SEPARATOR},
            {"Paste items into Categories", ID_PASTE_ITEMS},
            {"", 0, MF_SEPARATOR}}},
          {"DropMenu", 0, MF_POPUP, {{"Copy bound files here", ID_COPY_BOUND_FILES}}}});
  // A picture goes in under its command's own id, so no separate table from command to picture is
  // needed. An id need not be in the menu above: the three copy pictures belong to commands that
  // it does not list.
  r.Bitmap(ID_ACTIVATE_BROWSER, ImageSource::FromXpm(kActivateBrowserXpm));
  r.Bitmap(ID_ACTIVATE_WEB, ImageSource::FromXpm(kActivateWebXpm));
  r.Bitmap(ID_PASTE_ITEMS, ImageSource::FromXpm(kPasteXpm));
  r.Bitmap(ID_COPY_CONTENT, ImageSource::FromXpm(kCopyContentXpm));
  r.Bitmap(ID_COPY_FILES, ImageSource::FromXpm(kCopyFilesXpm));
  r.Bitmap(ID_COPY_CATEGORIES, ImageSource::FromXpm(kCopyCategoriesXpm));

  // The text ends in a colon because GetInfoTip adds one indented line per category straight after
  // it.
  r.String(IDS_TIP_BOUND,
           "This ArkDossier is bound to one or more categories. Items dropped here will be added "
           "to these categories:");
  // This one is shown alone, so it is a complete text.
  r.String(IDS_TIP_UNBOUND,
           "This ArkDossier can be bound to one or more categories.  Select Properties from its "
           "context menu to make the bindings.");
  // TellNotFiled adds the names of the categories below this line, in the same way as the tip
  // does.
  r.String(IDS_NOT_FILED,
           "Not every item could be added to these categories this ArkDossier is bound to:");
  // It takes a category's place in that list when its name cannot be had; the parentheses keep it
  // from being read as a name.
  r.String(IDS_NOT_FOUND, "(a category that cannot be found)");

  // The sizes leave a margin of 7 on every side: the text ends at 7 + 321 = 328 of 335, the button
  // also at 278 + 50 = 328, and the button's lower edge is 172 + 14 = 186 of 193. Resizing the box
  // means moving both items. The markup is handed to the embedded control as its encoded state,
  // not as the item's text, which stays empty.
  r.Dialog(IDD_NO_BINDINGS,
           DialogTemplate{"No Category Bindings",
                          335,
                          193,
                          {{DialogItem::Embedded, IDC_DIALOG_TEXT, "", 7, 7, 321, 158, 0,
                            CLSID_MarkupKnob, EncodeTextKnob(kNoBindingsHtml)},
                           {DialogItem::DefPushButton, IDOK, "OK", 278, 172, 50, 14}}});
  // The two buttons differ by their ids, IDOK and IDCANCEL, which is how the answer can be told.
  // The one that adds is the default.
  r.Dialog(IDD_DROP_CONFIRMATION,
           DialogTemplate{"Drop Confirmation",
                          275,
                          115,
                          {{DialogItem::Embedded, IDC_DIALOG_TEXT, "", 7, 7, 261, 76, 0,
                            CLSID_MarkupKnob, EncodeTextKnob(kDropConfirmationHtml)},
                           {DialogItem::DefPushButton, IDOK, "Proceed with the Add", 66, 94, 90,
                            14},
                           {DialogItem::PushButton, IDCANCEL, "Cancel the Add", 162, 94, 90,
                            14}}});

  // The numbers 4002, 4003 and 4009 are repeated as constants in GeneralProps, which finds the
  // controls by them, so both places must change together. WS_GROUP on the first radio button
  // opens the group and WS_GROUP on the box ends it, so that the arrow keys move between these two
  // buttons only. The last label ends at 70 + 26 = 96 of 211; OnInitDialog puts the category
  // picker into the space below it.
  r.Dialog(
      IDD_CATEGORY_BINDING,
      DialogTemplate{
          "Category Binding",
          235,
          211,
          {{DialogItem::Static, -1,
            "When you double click a ArkDossier, its primary category will be displayed within:",
            7, 5, 221, 18},
           {DialogItem::RadioButton, 4002, "The Tamsel Browser", 14, 24, 100, 10,
            WS_GROUP | WS_TABSTOP},
           {DialogItem::RadioButton, 4003, "Tamsel Web", 120, 24, 100, 10},
           {DialogItem::GroupBox, -1, "", 7, 37, 221, 2, WS_GROUP},
           {DialogItem::Static, -1,
            "CAUTION:  If you edit the name of a Category, click with the mouse in the white area "
            "of the tree to end the edit.  Using return will close this property page and the "
            "name will not be changed.",
            7, 42, 221, 26},
           {DialogItem::Static, 4009,
            "Category Bindings\nItems dropped onto the ArkDossier icon will be added to each of "
            "the checked categories below.",
            7, 70, 221, 26}}});
  // The file type gets the large picture and the property page's tab the small one.
  r.Icon(IDI_CATEGORY_FILE, ImageSource::FromXpm(kCategoryFileXpm));
  r.Icon(IDI_BINDING_PAGE, ImageSource::FromXpm(kCategoryFileSmallXpm));
}

}  // namespace

// AddResources has internal linkage and nothing else here calls it, so this line is what brings
// the resources into the library.
TAMSEL_RESOURCES(AddResources);
