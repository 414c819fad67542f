// Pictures on a display of the test's own: the HTML message box with formatted text and an icon,
// and an info box with its title bar beside a help popup. The pixels prove they were drawn; the
// pictures are kept in the build tree's screenshots folder.
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "htmlkit/Balloons/tests/balloons_fixture.h"
#include "platform/ui/colors.h"
#include "platform/ui/window.h"
#include "testsupport/display_test.h"

namespace balloonstest {
namespace {

QImage Shoot(QWidget* window, const char* name) {
  QCoreApplication::processEvents();
  QImage picture = window->screen()->grabWindow(window->winId()).toImage();
  const QString folder =
      QString::fromUtf8(getenv("TAMSEL_BUILD_DIR") ? getenv("TAMSEL_BUILD_DIR") : ".") +
      "/screenshots";
  QDir().mkpath(folder);
  picture.save(folder + "/" + name + ".png");
  return picture;
}

int Count(const QImage& picture, const QRect& area, bool (*test)(QColor)) {
  int count = 0;
  const QRect inside = area.intersected(picture.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      if (test(picture.pixelColor(x, y))) ++count;
  return count;
}

bool IsRed(QColor c) { return c.red() > 170 && c.green() < 80 && c.blue() < 80; }
bool IsDark(QColor c) { return c.red() < 80 && c.green() < 80 && c.blue() < 80; }
bool IsInfoBackground(QColor c) { return c == ColorOf(GetSysColor(COLOR_INFOBK)); }

class ScreenshotTest : public BalloonsTest {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_DISPLAY();
    BalloonsTest::SetUp();
  }
  void TearDown() override {
    if (!tamsel::testing::DisplayMissing().empty()) return;
    BalloonsTest::TearDown();
  }
  // The modal box once it shows with its focus and is painted on the X server; null when none.
  static QWidget* ShownBox() {
    QWidget* box = nullptr;
    if (!RunUntil([&] {
          box = QApplication::activeModalWidget();
          return box && box->isVisible() && QApplication::focusWidget();
        }))
      return nullptr;
    QTest::qWait(200);
    return box;
  }
};

TEST_F(ScreenshotTest, AMessageBoxShowsItsFormattedTextIconAndButtons) {
  IPopupManager* manager = NewManager();
  ASSERT_NE(manager, nullptr);
  QImage picture;
  QRect text, yes, icon;
  QTimer::singleShot(0, [&] {
    QWidget* box = ShownBox();
    ASSERT_NE(box, nullptr);
    for (QWidget* child : box->findChildren<QWidget*>()) {
      Window* window = Window::FromWidget(child);
      if (!window) continue;
      if (window->ControlId() == 1001) text = child->geometry();
      if (window->ControlId() == 1000) icon = child->geometry();
      if (window->ControlId() == IDYES) yes = child->geometry();
    }
    picture = Shoot(box, "balloons-message-box");
    QTest::mouseClick(box->findChildren<QPushButton*>()[0], Qt::LeftButton);
  });
  SHORT answer = 0;
  ASSERT_EQ(manager->ShowMessage(
                "<p><b>Remove the category?</b></p><p>Its <font color=\"#ff0000\">3 clips</font> "
                "go to Removed Items.</p>",
                "Remove", MB_YESNO | MB_ICONEXCLAMATION, "", &answer),
            S_OK);
  manager->Release();
  ASSERT_FALSE(picture.isNull());
  ASSERT_FALSE(text.isEmpty());
  EXPECT_GT(Count(picture, text, IsRed), 10) << "the red words";
  EXPECT_GT(Count(picture, text, IsDark), 40) << "the bold and the plain words";
  EXPECT_GT(Count(picture, yes, IsDark), 5) << "the Yes button's label";
  // The icon: more than one colour in its square.
  const QColor corner = picture.pixelColor(icon.topLeft());
  int other = 0;
  for (int y = icon.top(); y <= icon.bottom(); ++y)
    for (int x = icon.left(); x <= icon.right(); ++x)
      if (picture.pixelColor(x, y) != corner) ++other;
  EXPECT_GT(other, 50) << "the exclamation icon";
}

// A path longer than the box is wide ran off the text's right edge, cut off; it wraps.
TEST_F(ScreenshotTest, AMessageBoxWrapsAPathLongerThanItIsWide) {
  IPopupManager* manager = NewManager();
  ASSERT_NE(manager, nullptr);
  QImage picture;
  QRect text, frame, available;
  QTimer::singleShot(0, [&] {
    QWidget* box = ShownBox();
    ASSERT_NE(box, nullptr);
    for (QWidget* child : box->findChildren<QWidget*>())
      if (Window* window = Window::FromWidget(child); window && window->ControlId() == 1001)
        text = QRect(child->mapTo(box, QPoint(0, 0)), child->size());
    frame = box->frameGeometry();
    available = box->screen()->availableGeometry();
    picture = Shoot(box, "balloons-message-box-long-path");
    QTest::mouseClick(box->findChildren<QPushButton*>()[0], Qt::LeftButton);
  });
  const std::string path = "/home/ann/Documents and settings/" + std::string(120, 'x') + "/" +
                           std::string(150, 'y') + "/Category database";
  const std::string html = "<style> p {font: 9pt bold \"Verdana\"} </style><p>The folder \"" +
                           path + "\" does not look like a category database.</p>";
  SHORT answer = 0;
  ASSERT_EQ(manager->ShowMessage(html.c_str(), "Unable to back up.", MB_OK | MB_ICONEXCLAMATION, "",
                                 &answer),
            S_OK);
  manager->Release();
  ASSERT_FALSE(picture.isNull());
  ASSERT_FALSE(text.isEmpty());
  EXPECT_TRUE(available.contains(frame));
  EXPECT_GT(Count(picture, text, IsDark), 400) << "the text";
  // The whole path is drawn: its lines, bands of rows with ink, are at least as many as the path
  // needs at the text's width (cut off, each run of it took one line).
  int lines = 0;
  bool inLine = false;
  for (int y = text.top(); y <= text.bottom(); ++y) {
    const bool ink = Count(picture, QRect(text.left(), y, text.width(), 1), IsDark) > 0;
    lines += ink && !inLine;
    inLine = ink;
  }
  QFont bold("Verdana", 9, QFont::Bold);
  const int needed = QFontMetrics(bold).horizontalAdvance(QString::fromStdString(path)) /
                     std::max(1, text.width());
  EXPECT_GE(lines, needed) << "the path is not wrapped";
}

// A long file name with decomposed accents (as some file systems keep names) was broken between
// each letter and its accent, which the formatter then drew apart from its letter. Drawn whole,
// it looks as the same name written with accented letters does.
TEST_F(ScreenshotTest, AMessageBoxDrawsTheAccentsOfALongNameOnTheirLetters) {
  // The text control's picture of the message with the name in it.
  auto textOf = [&](const char* name, const char* picture) {
    IPopupManager* manager = NewManager();
    EXPECT_NE(manager, nullptr);
    if (!manager) return QImage();
    QImage text;
    QTimer::singleShot(0, [&] {
      QWidget* box = ShownBox();
      ASSERT_NE(box, nullptr);
      QRect area;
      for (QWidget* child : box->findChildren<QWidget*>())
        if (Window* window = Window::FromWidget(child); window && window->ControlId() == 1001)
          area = QRect(child->mapTo(box, QPoint(0, 0)), child->size());
      text = Shoot(box, picture).copy(area);
      QTest::mouseClick(box->findChildren<QPushButton*>()[0], Qt::LeftButton);
    });
    const std::string html =
        "<style> p {font: 9pt bold \"Verdana\"} </style><p>The file \"/home/ann/" +
        std::string(name) + "\" cannot be opened.</p>";
    SHORT answer = 0;
    EXPECT_EQ(manager->ShowMessage(html.c_str(), "Tamsel", MB_OK, "", &answer), S_OK);
    manager->Release();
    return text;
  };
  const QImage decomposed = textOf(
      "Ve\u0301ronique-Lefe\u0300vre-re\u0301sume\u0301s-de\u0301taille\u0301s-premie\u0300re-"
      "e\u0301bauche-de\u0301finitive-corrige\u0301e-par-l\u2019e\u0301quipe.odt",
      "balloons-message-box-decomposed-accents");
  const QImage composed = textOf(
      "V\u00E9ronique-Lef\u00E8vre-r\u00E9sum\u00E9s-d\u00E9taill\u00E9s-premi\u00E8re-"
      "\u00E9bauche-d\u00E9finitive-corrig\u00E9e-par-l\u2019\u00E9quipe.odt",
      "balloons-message-box-composed-accents");
  ASSERT_FALSE(decomposed.isNull());
  ASSERT_EQ(decomposed.size(), composed.size());
  EXPECT_GT(Count(decomposed, decomposed.rect(), IsDark), 400) << "the text";
  int differing = 0;
  for (int y = 0; y < composed.height(); ++y)
    for (int x = 0; x < composed.width(); ++x)
      differing += decomposed.pixel(x, y) != composed.pixel(x, y);
  EXPECT_EQ(differing, 0) << "the accents are not drawn as on accented letters";
}

TEST_F(ScreenshotTest, AnInfoBoxHasItsTitleBarAndAHelpPopupItsFrame) {
  IPopupManager* manager = NewManager();
  ASSERT_NE(manager, nullptr);
  LONG id = 0;
  ASSERT_EQ(manager->ShowInfoBox("Clip details",
                                 "<p>Saved from <b>example.org</b> on the 3rd of May.</p>",
                                 PopupRect{60, 60, 320, 160}, "", nullptr, &id),
            S_OK);
  ASSERT_EQ(manager->HelpPopup("A <i>help</i> popup closes at the next key or click.",
                               PopupRect{380, 60, 390, 70}),
            S_OK);
  QWidget* info = PopupAt(QPoint(60, 60));
  QWidget* help = PopupAt(QPoint(380, 60));
  ASSERT_NE(info, nullptr);
  ASSERT_NE(help, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(info));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
  QTest::qWait(200);
  const QImage infoPicture = Shoot(info, "balloons-info-box");
  const QImage helpPicture = Shoot(help, "balloons-help-popup");
  // The caption band in the caption colour across the top, the text on the tooltip colour.
  const QColor caption = infoPicture.pixelColor(infoPicture.width() / 2, 4);
  EXPECT_EQ(caption, ColorOf(GetSysColor(COLOR_INACTIVEBORDER)));
  EXPECT_GT(Count(infoPicture, QRect(3, 20, infoPicture.width() - 6, infoPicture.height() - 23),
                  IsInfoBackground),
            500);
  EXPECT_GT(
      Count(infoPicture, QRect(3, 20, infoPicture.width() - 6, infoPicture.height() - 23), IsDark),
      30);
  EXPECT_GT(Count(helpPicture, helpPicture.rect().adjusted(1, 1, -1, -1), IsInfoBackground), 300);
  EXPECT_GT(Count(helpPicture, helpPicture.rect().adjusted(1, 1, -1, -1), IsDark), 20);
  manager->Release();
}

}  // namespace
}  // namespace balloonstest
