// The picker's resources besides the tree's pictures: the toolbar and its pictures, the command
// strings, the context menu with its pictures, the New category and removal dialogs with their
// texts and pictures. Added to the module they are compiled into on the first call of
// PickerModule() (PickerPictures.cpp).
#include "picker/ArkChooser/PickerResources.h"

#include "client/DataHandling/ImportIcons.h"
#include "htmlkit/MarkupKnob/KnobState.h"
#include "picker/ArkChooser/PickerIds.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"

namespace {

// 14 x 13 pictures of the commands, on magenta; the toolbar's strips hold create, remove, copy,
// paste and check all in that order.
static const char* const kToolbarXpm[] = {
    "70 13 9 1",
    "d c #707070",
    "g c #2E9E40",
    "k c #000000",
    "l c #D8D8D8",
    "m c #FF00FF",
    "o c #A07818",
    "r c #C02020",
    "w c #FFFFFF",
    "y c #F2C94C",
    "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmkkkkkkmmmmmmmmmmmmkkkmmmmmmmmmmmmmmmmmmmm",
    "mmmmmmmmmmmgmmmrrmmmmmmmmrrmmkwwwwkkmmmmmmmmookkwkkoommmmkkkkkmmmmmmmm",
    "mmmmmmmmmmgggmmrrrmmmmmmrrrmmkwllwwkmmmmmmmmoldddddlommmmkwwgkmmmmmmmm",
    "mooooommmmmgmmmmrrrmmmmrrrmmmkwwwkkkkkkmmmmmollllllloommmkwggkmkkkkkmm",
    "moyyyyommmmmmmmmmrrrmmrrrmmmmkwllkwwwwkkmmmmollkkkkkkkmmmkgwwkmkwwgkmm",
    "moooooooooooommmmmrrrrrrmmmmmkwwwkwllwwkmmmmollkwwwwwkkmmkkkkkmkwggkmm",
    "moyyyyyyyyyyommmmmmrrrrmmmmmmkwllkwwwwwkmmmmollkwllwwkkmmmmmmmmkgwwkmm",
    "moyyyyyyyyyyommmmmrrrrrrmmmmmkwwwkwllllkmmmmollkwwwwwwkmmkkkkkmkkkkkmm",
    "moyyyyyyyyyyommmmrrrmmrrrmmmmkkkkkwwwwwkmmmmollkwllllwkmmkwwgkmmmmmmmm",
    "moyyyyyyyyyyommmrrrmmmmrrrmmmmmmmkwllllkmmmmollkwwwwwwkmmkwggkmmmmmmmm",
    "moyyyyyyyyyyommrrrmmmmmmrrrmmmmmmkwwwwwkmmmmooookwllllkmmkgwwkmmmmmmmm",
    "moooooooooooommrrmmmmmmmmrrmmmmmmkkkkkkkmmmmmmmmkkkkkkkmmkkkkkmmmmmmmm",
    "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm",
};
// The strip for the highlighted state. It must keep the size and cell order of the normal strip,
// since one button takes its picture from the same position in both: paste is cell 3 and starts at
// column 3 * 14 = 42. Only green, light grey, red and yellow are brighter here; the other colours,
// and magenta as the background, are the same.
static const char* const kToolbarHotXpm[] = {
    "70 13 9 1",
    "d c #707070",
    "g c #30C050",
    "k c #000000",
    "l c #E8E8E8",
    "m c #FF00FF",
    "o c #A07818",
    "r c #F03030",
    "w c #FFFFFF",
    "y c #FFE27A",
    "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmkkkkkkmmmmmmmmmmmmkkkmmmmmmmmmmmmmmmmmmmm",
    "mmmmmmmmmmmgmmmrrmmmmmmmmrrmmkwwwwkkmmmmmmmmookkwkkoommmmkkkkkmmmmmmmm",
    "mmmmmmmmmmgggmmrrrmmmmmmrrrmmkwllwwkmmmmmmmmoldddddlommmmkwwgkmmmmmmmm",
    "mooooommmmmgmmmmrrrmmmmrrrmmmkwwwkkkkkkmmmmmollllllloommmkwggkmkkkkkmm",
    "moyyyyommmmmmmmmmrrrmmrrrmmmmkwllkwwwwkkmmmmollkkkkkkkmmmkgwwkmkwwgkmm",
    "moooooooooooommmmmrrrrrrmmmmmkwwwkwllwwkmmmmollkwwwwwkkmmkkkkkmkwggkmm",
    "moyyyyyyyyyyommmmmmrrrrmmmmmmkwllkwwwwwkmmmmollkwllwwkkmmmmmmmmkgwwkmm",
    "moyyyyyyyyyyommmmmrrrrrrmmmmmkwwwkwllllkmmmmollkwwwwwwkmmkkkkkmkkkkkmm",
    "moyyyyyyyyyyommmmrrrmmrrrmmmmkkkkkwwwwwkmmmmollkwllllwkmmkwwgkmmmmmmmm",
    "moyyyyyyyyyyommmrrrmmmmrrrmmmmmmmkwllllkmmmmollkwwwwwwkmmkwggkmmmmmmmm",
    "moyyyyyyyyyyommrrrmmmmmmrrrmmmmmmkwwwwwkmmmmooookwllllkmmkgwwkmmmmmmmm",
    "moooooooooooommrrmmmmmmmmrrmmmmmmkkkkkkkmmmmmmmmkkkkkkkmmkkkkkmmmmmmmm",
    "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm",
};
// A single picture for one command, with the same 14 x 13 size as a toolbar cell. The first string
// announces 4 colours, so 4 colour lines and then 13 rows of 14 characters follow. Whoever adds a
// colour must raise that count as well, or the reader would take the last colour line for a row of
// pixels.
static const char* const kCreateXpm[] = {
    "14 13 4 1",
    "g c #2E9E40",
    "m c #FF00FF",
    "o c #A07818",
    "y c #F2C94C",
    "mmmmmmmmmmmmmm",
    "mmmmmmmmmmmgmm",
    "mmmmmmmmmmgggm",
    "mooooommmmmgmm",
    "moyyyyommmmmmm",
    "moooooooooooom",
    "moyyyyyyyyyyom",
    "moyyyyyyyyyyom",
    "moyyyyyyyyyyom",
    "moyyyyyyyyyyom",
    "moyyyyyyyyyyom",
    "moooooooooooom",
    "mmmmmmmmmmmmmm",
};
// Rename has no button in the toolbar, so its picture exists only here and not in the strips.
static const char* const kRenameXpm[] = {
    "14 13 4 1",
    "b c #2F6FD0",
    "k c #000000",
    "m c #FF00FF",
    "w c #FFFFFF",
    "mmmmmmmmmmmmmm",
    "mmmmmmmmmmmmmm",
    "mkkkkkkkkkkkkm",
    "mkwwwwwwwwwwkm",
    "mkwbwbbwbbwwkm",
    "mkwbwbwbwbwwkm",
    "mkwbbbwbbbwwkm",
    "mkwbwbwbwbwwkm",
    "mkwbwbbbwbwwkm",
    "mkwwwwwwwwwwkm",
    "mkkkkkkkkkkkkm",
    "mmmmmmmmmmmmmm",
    "mmmmmmmmmmmmmm",
};
// Uses the red of the normal strip, so the single picture and the toolbar's cell match; a change
// of colour belongs in both places.
static const char* const kRemoveXpm[] = {
    "14 13 2 1",
    "m c #FF00FF",
    "r c #C02020",
    "mmmmmmmmmmmmmm",
    "mrrmmmmmmmmrrm",
    "mrrrmmmmmmrrrm",
    "mmrrrmmmmrrrmm",
    "mmmrrrmmrrrmmm",
    "mmmmrrrrrrmmmm",
    "mmmmmrrrrmmmmm",
    "mmmmrrrrrrmmmm",
    "mmmrrrmmrrrmmm",
    "mmrrrmmmmrrrmm",
    "mrrrmmmmmmrrrm",
    "mrrmmmmmmmmrrm",
    "mmmmmmmmmmmmmm",
};
// One ticked box, for including or excluding an item, where the toolbar's check-all cell shows
// several boxes. This command has no toolbar button either.
static const char* const kIncludeXpm[] = {
    "14 13 3 1",
    "k c #000000",
    "m c #FF00FF",
    "w c #FFFFFF",
    "mmmmmmmmmmmmmm",
    "mkkkkkkkkkkkmm",
    "mkwwwwwwwwwkmm",
    "mkwwwwwwwwkkmm",
    "mkwwwwwwwkwkmm",
    "mkwkwwwwkkwkmm",
    "mkwkkwwkkwwkmm",
    "mkwwkkkkwwwkmm",
    "mkwwwkkwwwwkmm",
    "mkwwwwwwwwwkmm",
    "mkkkkkkkkkkkmm",
    "mmmmmmmmmmmmmm",
    "mmmmmmmmmmmmmm",
};
// The folder of the create picture without the green plus, which tells the two create commands
// apart.
static const char* const kToplevelXpm[] = {
    "14 13 3 1",
    "m c #FF00FF",
    "o c #A07818",
    "y c #F2C94C",
    "mmmmmmmmmmmmmm",
    "mmmmmmmmmmmmmm",
    "mmmmmmmmmmmmmm",
    "mooooommmmmmmm",
    "moyyyyommmmmmm",
    "moooooooooooom",
    "moyyyyyyyyyyom",
    "moyyyyyyyyyyom",
    "moyyyyyyyyyyom",
    "moyyyyyyyyyyom",
    "moyyyyyyyyyyom",
    "moooooooooooom",
    "mmmmmmmmmmmmmm",
};
// Two overlapping sheets. The space around them is magenta and not None, as in the other command
// pictures, so all of them can be drawn with one mask colour.
static const char* const kCopyXpm[] = {
    "14 13 4 1",
    "k c #000000",
    "l c #D8D8D8",
    "m c #FF00FF",
    "w c #FFFFFF",
    "mkkkkkkmmmmmmm",
    "mkwwwwkkmmmmmm",
    "mkwllwwkmmmmmm",
    "mkwwwkkkkkkmmm",
    "mkwllkwwwwkkmm",
    "mkwwwkwllwwkmm",
    "mkwllkwwwwwkmm",
    "mkwwwkwllllkmm",
    "mkkkkkwwwwwkmm",
    "mmmmmkwllllkmm",
    "mmmmmkwwwwwkmm",
    "mmmmmkkkkkkkmm",
    "mmmmmmmmmmmmmm",
};
// Six colours, the most among the single pictures, so the pixel rows begin only after the sixth
// colour line.
static const char* const kPasteXpm[] = {
    "14 13 6 1",
    "d c #707070",
    "k c #000000",
    "l c #D8D8D8",
    "m c #FF00FF",
    "o c #A07818",
    "w c #FFFFFF",
    "mmmmmkkkmmmmmm",
    "mmookkwkkoommm",
    "mmoldddddlommm",
    "mmollllllloomm",
    "mmollkkkkkkkmm",
    "mmollkwwwwwkkm",
    "mmollkwllwwkkm",
    "mmollkwwwwwwkm",
    "mmollkwllllwkm",
    "mmollkwwwwwwkm",
    "mmooookwllllkm",
    "mmmmmmkkkkkkkm",
    "mmmmmmmmmmmmmm",
};


// An HTML button that shows text only: no button, no border, as large as its place.
std::string TextKnob() { return EncodeTextKnob("<p>&nbsp;</p>"); }

// Each item gives its type, id, text, left, top, width and height, then a style where needed and,
// for the embedded knob, its class and initial state. Prompt, edit and Cancel all end at 281 (36 +
// 245 and 227 + 54), which leaves a margin of 7 in the width of 288. The buttons end at 143 + 14 =
// 157, again 7 above the bottom of 164. Moving one item means working these sums out again.
DialogTemplate NewCategoryTemplate() {
  // The prompt knob starts with a blank paragraph; its wording is kept apart as the string
  // IDS_NEW_CATEGORY_PROMPT, because it has a placeholder to fill in.
  DialogTemplate dialog{"New category name",
                        288,
                        164,
                        {{DialogItem::Icon, static_cast<int>(IDI_NEW_CATEGORY), "", 7, 7, 21, 20},
                         {DialogItem::Embedded, IDC_NEW_PROMPT, "", 36, 7, 245, 110, 0,
                          CLSID_MarkupKnob, TextKnob()},
                         {DialogItem::Edit, IDC_NEW_NAME, "", 36, 124, 245, 14, ES_AUTOHSCROLL},
                         {DialogItem::DefPushButton, IDOK, "&Create it", 170, 143, 54, 14},
                         {DialogItem::PushButton, IDCANCEL, "Cancel", 227, 143, 54, 14}}};
  return dialog;
}

// The same layout idea with the buttons in a column at the right: they end at 236 + 74 = 310, as
// do the check boxes at 36 + 274, which leaves 7 of the width of 317. The text ends at 109 and the
// first check box starts at 116. As the default button, Remove is what Return presses. The text
// starts blank because there are several wordings, registered below as strings.
DialogTemplate ForgetConfirmTemplate() {
  DialogTemplate dialog{
      "Item removal",
      317,
      154,
      {{DialogItem::Icon, static_cast<int>(IDI_FORGET_CONFIRM), "", 7, 7, 21, 20},
       {DialogItem::Embedded, IDC_FORGET_TEXT, "", 36, 7, 190, 102, 0, CLSID_MarkupKnob,
        TextKnob()},
       {DialogItem::DefPushButton, IDOK, "Remove", 236, 7, 74, 14},
       {DialogItem::PushButton, IDCANCEL, "Cancel", 236, 25, 74, 14},
       {DialogItem::CheckBox, IDC_REMOVE_DOCUMENTS, "Remove Web Clipping documents", 36, 116, 274,
        10},
       {DialogItem::CheckBox, IDC_REMOVE_EVERYWHERE, "Remove the item(s) completely.", 36, 132,
        274, 10}}};
  return dialog;
}

// Put in front of each removal text, so that all of them share one font and a change is made in
// one place.
constexpr char kRemovalStyle[] = "<style> p {font: 10pt \"Trebuchet MS\"} </style>";

// Fills the table in groups: toolbar, command pictures, command strings, context menu, then each
// dialog with its icon and texts. Pictures and strings of a command are registered under the
// command's own id, so the id alone is enough to find them.
void AddResources(ResourceTable& r) {
  // Buttons are 14 x 13. A 0 is a separator and uses up no picture, so the commands take the
  // strip's cells 0 to 4 in turn: create 0, remove 1, copy 2, paste 3, check all 4. The strip's
  // width of 70 is exactly 5 * 14. A new button needs a new cell at the matching place in both
  // strips.
  r.Toolbar(IDR_PICKER_TOOLBAR, 14, 13,
            {ID_CREATE_CATEGORY, ID_REMOVE, 0, ID_COPY, ID_PASTE, 0, ID_CHECK_ALL});
  // The normal strip shares the toolbar's id, while the hot strip has an id of its own, which
  // PickerPane::Layout passes separately when it creates the toolbar.
  r.Bitmap(IDR_PICKER_TOOLBAR, ImageSource::FromXpm(kToolbarXpm));
  r.Bitmap(IDB_PICKER_TOOLBAR_HOT, ImageSource::FromXpm(kToolbarHotXpm));
  r.Bitmap(ID_CREATE_CATEGORY, ImageSource::FromXpm(kCreateXpm));
  r.Bitmap(ID_RENAME, ImageSource::FromXpm(kRenameXpm));
  r.Bitmap(ID_REMOVE, ImageSource::FromXpm(kRemoveXpm));
  r.Bitmap(ID_INCLUDE_EXCLUDE, ImageSource::FromXpm(kIncludeXpm));
  r.Bitmap(ID_CREATE_TOPLEVEL, ImageSource::FromXpm(kToplevelXpm));
  r.Bitmap(ID_COPY, ImageSource::FromXpm(kCopyXpm));
  r.Bitmap(ID_PASTE, ImageSource::FromXpm(kPasteXpm));

  r.String(IDS_PICKER_TYPE_NAME, "Category Picker");
  // Command strings have two parts split by the newline, a short label first and a full sentence
  // second. Both parts and their order must stay when a text is changed.
  r.String(ID_CREATE_CATEGORY, "create\nAdd a new category");
  r.String(ID_RENAME, "rename\nEdit the item's name");
  r.String(ID_REMOVE, "remove\nRemove the selected item(s)");
  r.String(ID_COPY, "copy\nCopy selected item(s) to the clipboard");
  r.String(ID_PASTE, "paste\nPaste data from clipboard");
  r.String(ID_CHECK_ALL, "check all\nCheck all items.");

  // Four popups, each with id 0, so code has to find them by position or title: 0 for an item, 1
  // for the top level, 2 and 3 for checking and unchecking a branch. Inserting a popup before the
  // end would shift the positions. Several commands appear in more than one place, such as Paste,
  // and share one id there, so one handler serves them all.
  r.Menu(IDR_CONTEXT_MENU,
         {{"Context-Arks",
           0,
           MF_POPUP,
           {{"Include/Exclude", ID_INCLUDE_EXCLUDE},
            {"", 0, MF_SEPARATOR},
            {"Create new sub-category", ID_CREATE_CATEGORY},
            {"", 0, MF_SEPARATOR},
            {"Copy", ID_COPY},
            {"Paste", ID_PASTE},
            {"", 0, MF_SEPARATOR},
            {"Remove", ID_REMOVE},
            {"Rename", ID_RENAME}}},
          {"Toplevel-Context",
           0,
           MF_POPUP,
           {{"Create toplevel category", ID_CREATE_TOPLEVEL},
            {"", 0, MF_SEPARATOR},
            {"Paste", ID_PASTE}}},
          {"Check on", 0, MF_POPUP, {{"Select with subcategories", ID_CHECK_BRANCH}}},
          {"Check off", 0, MF_POPUP, {{"Deselect with subcategories", ID_UNCHECK_BRANCH}}}});

  r.Dialog(IDD_NEW_CATEGORY, NewCategoryTemplate());
  r.Icon(IDI_NEW_CATEGORY, ImageSource::FromXpm(importicons::kFolderXpm));
  // The text is HTML and also a format string: the single %s takes one inserted word or phrase.
  // Keep exactly one placeholder, and double any percent sign added to the text.
  r.String(IDS_NEW_CATEGORY_PROMPT,
           "<style> p {font: 9pt \"Verdana\"} </style><p>To create a new %s category:</p><p><ol>"
           "<li>Change the default name (below) to a more meaningful one.</li><li>Press the "
           "<b>Create it</b> button.</li></ol></p><p>Or press the <b>Cancel</b> button if you "
           "don't want to create a new category at all.</p>");
  // Plain text without tags, unlike the prompts around it, so it does not need an HTML control to
  // show it.
  r.String(IDS_RENAME_FAILED,
           "Renaming was not successful.  This is most likely due to a restriction placed on "
           "the item. ");

  r.Dialog(IDD_FORGET_CONFIRM, ForgetConfirmTemplate());
  r.Icon(IDI_FORGET_CONFIRM, ImageSource::FromXpm(importicons::kWarningXpm));
  // A std::string is needed here because two character arrays cannot be joined with +; with style
  // on the left, each text below becomes a concatenation.
  const std::string style = kRemovalStyle;
  // First of six removal texts: one object, several items or a category, each either losing its
  // last reference or still referenced elsewhere. This one is for a single object at its last
  // reference, where removing means deleting.
  r.String(IDS_OBJECT_LAST_REFERENCE,
           style +
               "<p><font color=\"#FF0000\">Last Reference: </font>You are about to delete this "
               "item from you database. If it maintains additional files on your machine, like "
               "web clipping documents, they will also be deleted.</p><p>You may keep the web "
               "clipping documents by un-checking the <i>Remove Web Clipping documents, as "
               "well</i> box to the right.</p>");
  r.String(IDS_ITEMS_LAST_REFERENCE,
           style +
               "<p><font color=\"#FF0000\">Last Reference: </font>You are about to delete at "
               "least one item from you database. If an item maintains additional files on your "
               "machine, like web clipping documents, they will also be deleted.</p><p>You may "
               "keep the web clipping documents by un-checking the <i>Remove Web Clipping "
               "documents</i> box to the right.</p>");
  // For a category with other references. The text tells the user that complete removal only moves
  // the category to Removed Items, so it must be changed together with that behaviour.
  r.String(IDS_CATEGORY_REMOVAL,
           style +
               "<p><font color=\"#FF0000\">Removal: </font>You are about to remove this "
               "category. This category is referred to by other categories. You may remove every "
               "reference by checking the <i>Remove entirely</i> box to the right.</p><p>Removing "
               "a category entirely will not delete it from your database. It will still appear "
               "within the Removed Items category. Remove it from there to delete it "
               "entirely.</p>");
  // The one text that warns about contents: children go too unless another category refers to
  // them.
  r.String(IDS_CATEGORY_LAST_REFERENCE,
           style +
               "<p><font color=\"#FF0000\">Last Reference: </font>You are about to delete this "
               "category. Child categories and objects within \nthis category will also be "
               "deleted if they are not referenced by any other category.</p><p>If deleted "
               "objects maintain additional files on your machine, like web clipping documents, "
               "they will also be deleted. You may keep these documents by un-checking the "
               "<i>Remove Web Clipping documents</i> box to the right.</p>");
  r.String(IDS_OBJECT_REMOVAL,
           style +
               "<p><font color=\"#FF0000\">Removal: </font>You are about to remove this item. "
               "It is still referenced by other categories and you may still access it from "
               "there.</p><p>Removal of this item from its last category will cause it to be "
               "moved to Removed Items. Remove it from there to delete it entirely.</p>");
  // The plural of the text above, for the case where all the selected items still have other
  // references; one mixed with last references needs the other plural text.
  r.String(IDS_ITEMS_REMOVAL,
           style +
               "<p><font color=\"#FF0000\">Removal: </font> You are about to remove these "
               "items. All are still referenced by other categories and you may still access "
               "them there.</p>");
}

}  // namespace

// The way in from outside; the pictures and templates stay private to the unnamed namespace. It
// keeps no record of having run, so calling it once is left to PickerModule().
void AddPickerResources(ResourceTable& table) { AddResources(table); }
