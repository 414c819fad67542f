// Resources of a module looked up by id (strings, toolbar layouts, pictures with a mask colour,
// menus) and popup menus shown in the modal loop.
#include "platform/ui/resources.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "platform/ui/images.h"
#include "platform/ui/menus.h"
#include "testsupport/toolbar_resources.h"
#include "testsupport/ui_test.h"

namespace {

using namespace tamsel::testing;

// Each test starts with the shared toolbar resources registered on top of the base set-up. Tests
// that need more add their own to this module's table, under ids such as 7, 137 and 838.
class ResourcesTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RegisterToolbarTestResources();
  }
};

TEST_F(ResourcesTest, StringsAreLookedUpByIdAndCutAtACharacterBoundary) {
  bool found = false;
  EXPECT_EQ(LoadStringText(ThisModule(), kPrintCommand, &found), "print\nPrint the current page.");
  EXPECT_TRUE(found);
  // The call before left found true, so reading false here shows that a failed lookup writes the
  // flag as well.
  EXPECT_EQ(LoadStringText(ThisModule(), 1, &found), "");
  EXPECT_FALSE(found);
  EXPECT_EQ(LoadStringText(reinterpret_cast<HINSTANCE>(0x1234), kPrintCommand, &found), "")
      << "another module's table is its own";

  // The text is five bytes, because the last letter takes two in UTF-8. A buffer of 5 leaves four
  // bytes beside the terminator, and the fourth would be the first half of that letter, so the cut
  // moves back to 3.
  ModuleResources(ThisModule()).String(7, "caf\xC3\xA9");
  char buffer[5];
  EXPECT_EQ(LoadString(ThisModule(), 7, buffer, sizeof buffer), 3);
  EXPECT_STREQ(buffer, "caf") << "never half a character";
  // The buffer still holds "caf" from the call above. The empty string after this one proves that
  // an unknown id writes the terminator too.
  EXPECT_EQ(LoadString(ThisModule(), 8, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
}

TEST_F(ResourcesTest, AToolbarLayoutIsReadOnlyWhenItsBytesHoldItsCount) {
  ToolbarResource layout;
  const std::string* bytes = FindResourceData(ThisModule(), kTestToolbar, RT_TOOLBAR);
  ASSERT_NE(bytes, nullptr);
  ASSERT_TRUE(ReadToolbarResource(*bytes, &layout));
  EXPECT_EQ(layout.version, 1);
  EXPECT_EQ(layout.imageWidth, 16);
  EXPECT_EQ(layout.imageHeight, 15);
  // The 0 is a separator: it takes a place in the list but has no picture, which is why the strip
  // loaded in the next test is three pictures wide, not four.
  EXPECT_EQ(layout.items, (std::vector<WORD>{kPrintCommand, 0, kSourceCommand, kClipCommand}));
  // Eight header bytes (version, width, height, count) and four items of two bytes make 16.
  // Cutting to 15 splits the last item, and cutting to 7 splits the count.
  EXPECT_EQ(bytes->size(), 16u);
  EXPECT_FALSE(ReadToolbarResource(bytes->substr(0, 15), &layout)) << "a count past the bytes";
  EXPECT_FALSE(ReadToolbarResource(bytes->substr(0, 7), &layout)) << "a short header";
  // Bytes 6 and 7 hold the count. Set to 0xFFFF it claims 65535 items, or 131070 bytes, where
  // eight follow the header.
  std::string huge = *bytes;
  huge[6] = '\xFF';
  huge[7] = '\xFF';
  EXPECT_FALSE(ReadToolbarResource(huge, &layout));
}

TEST_F(ResourcesTest, PicturesLoadAtTheirSizeAndTheMaskColourBecomesTransparent) {
  HBITMAP strip = LoadBitmap(ThisModule(), kTestToolbar);
  ASSERT_NE(strip, nullptr);
  SIZE size{};
  ASSERT_TRUE(GetBitmapSize(strip, &size));
  EXPECT_EQ(size.cx, 48);
  EXPECT_EQ(size.cy, 15);
  HIMAGELIST list = ImageList_Create(16, 15, ILC_COLOR8 | ILC_MASK, 3, 2);
  // The answer is the index of the first picture added, 0 in an empty list. A strip 48 wide is cut
  // into three pictures of 16.
  EXPECT_EQ(ImageList_AddMasked(list, strip, kMagenta), 0);
  EXPECT_EQ(ImageList_GetImageCount(list), 3);
  const QImage square = ImageListPixmap(list, 0).toImage();
  EXPECT_EQ(square.pixelColor(0, 0).alpha(), 0) << "magenta is transparent";
  EXPECT_EQ(square.pixelColor(8, 7), QColor(0x20, 0x40, 0xC0));
  // Indexes run from 0 to 2, so 3 is the first one past the end.
  EXPECT_TRUE(ImageListPixmap(list, 3).isNull());
  EXPECT_TRUE(DeleteObject(strip));
  EXPECT_FALSE(DeleteObject(strip)) << "a freed handle is unknown";
  EXPECT_TRUE(ImageList_Destroy(list));

  ModuleResources(ThisModule()).Icon(838, ImageSource::FromXpm(kToolbarNormalStrip));
  HICON icon = reinterpret_cast<HICON>(LoadImage(ThisModule(), 838, IMAGE_ICON, 32, 32, 0));
  ASSERT_NE(icon, nullptr);
  // value(0) gives an invalid size when the icon has none, so an empty icon fails the comparison
  // instead of reading past the list.
  EXPECT_EQ(IconOf(icon).availableSizes().value(0), QSize(32, 32));
  DestroyIcon(icon);
  // The id is registered here but its theme name leads to no picture, and the load must answer
  // null rather than a handle to an empty icon.
  ModuleResources(ThisModule()).Icon(839, ImageSource::FromTheme("no-such-icon-in-any-theme"));
  EXPECT_EQ(LoadIcon(ThisModule(), 839), nullptr);
}

TEST_F(ResourcesTest, APopupMenuFromAResourceAnswersTheChosenCommand) {
  ModuleResources(ThisModule())
      .Menu(137, {{"Context",
                   0,
                   MF_POPUP,
                   {{"Open a URL", 138}, {"", 0, MF_SEPARATOR}, {"Greyed", 139, MF_GRAYED}}}});
  HMENU menu = LoadMenu(ThisModule(), 137);
  ASSERT_NE(menu, nullptr);
  // The resource has one top entry that holds the popup, so the menu to show is its first submenu
  // and not the loaded menu itself.
  HMENU popup = GetSubMenu(menu, 0);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(GetMenuItemCount(popup), 3);
  EXPECT_EQ(GetMenuItemID(popup, 1), 0u);
  EXPECT_EQ(GetMenuState(popup, 139, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
  // The search starts at the outer menu although 138 sits in the popup. The answer is the state
  // before the change.
  EXPECT_EQ(CheckMenuItem(menu, 138, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED)
      << "commands are found in popups";

  // TrackPopupMenu does not return until the menu closes, so the key press is queued beforehand
  // and runs from inside the modal loop.
  QTimer::singleShot(0, [] {
    auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->actions().size(), 3);
    EXPECT_FALSE(shown->actions()[2]->isEnabled());
    shown->setActiveAction(shown->actions()[0]);
    QTest::keyClick(shown, Qt::Key_Return);
  });
  // With TPM_RETURNCMD the chosen id comes back as the result, so no owner window is needed to
  // receive a command. Return on the first entry gives 138.
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD | TPM_NONOTIFY, 10, 10, 0, nullptr, nullptr), 138u);
  QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape); });
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 10, 10, 0, nullptr, nullptr), 0u)
      << "a dismissed menu answers 0";
  EXPECT_TRUE(DestroyMenu(menu));
  EXPECT_FALSE(IsMenu(popup)) << "a menu's popups go with it";
}

}  // namespace
