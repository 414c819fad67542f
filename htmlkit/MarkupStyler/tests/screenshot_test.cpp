// A formatted document in a window: the window paints through the drawing device, and the
// picture taken of it shows the text. Under Xvfb (QT_QPA_PLATFORM=xcb) the picture is taken
// from the X server's screen. The pictures are kept in the build tree's screenshots folder.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include "htmlkit/MarkupStyler/tests/formatter_fixture.h"
#include "platform/ui/draw/painter_dc.h"

namespace markuptest {
namespace {

class FormattedView final : public QWidget {
 public:
  explicit FormattedView(IMarkupStyler* formatter) : formatter_(formatter) {
    setWindowTitle("Formatted document");
    resize(420, 220);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    HDC dc = CreatePainterDC(&painter);
    formatter_->SetBounds(RECT{0, 0, width() - 1, height() - 1});
    formatter_->Draw(dc);
    DeleteDC(dc);
  }

 private:
  IMarkupStyler* formatter_;
};

bool IsDark(QColor c) { return c.red() < 90 && c.green() < 90 && c.blue() < 90; }
bool IsRed(QColor c) { return c.red() > 180 && c.green() < 90 && c.blue() < 90; }
bool IsLinkColour(QColor c) { return c.red() < 60 && c.green() > 110 && c.blue() > 70; }

int CountIn(const QImage& image, const RECT& r, bool (*test)(QColor)) {
  int count = 0;
  for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, image.height()); ++y)
    for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, image.width()); ++x)
      if (test(image.pixelColor(x, y))) ++count;
  return count;
}

using ScreenshotTest = FormatterTest;

TEST_F(ScreenshotTest, FormattedDocumentIsDrawnInAWindow) {
  formatter->SetBackColor(RGB(255, 255, 255));
  ASSERT_EQ(
      Load("<h1>Tamsel</h1><p>Formatted <b>text</b> in a <font color=\"#ff0000\">red</font>"
           " window, with <a href=\"topic\">a link</a>.</p><hr noshade size=4 color=\"#0000ff\">"
           "<ul><li>one item</li></ul>"),
      S_OK);
  FormattedView view(formatter);
  // Laid out for the screen, as the clients do, before the window first paints.
  HDC display = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_NE(display, nullptr);
  formatter->SetBounds(RECT{0, 0, view.width() - 1, view.height() - 1});
  ASSERT_EQ(formatter->Format(display), S_OK);
  DeleteDC(display);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

  const QString platform = QGuiApplication::platformName();
  QImage picture;
  if (platform == "xcb") {
    QCoreApplication::processEvents();
    picture = view.screen()->grabWindow(view.winId()).toImage();
  } else {
    picture = view.grab().toImage();
  }
  ASSERT_FALSE(picture.isNull());
  const QString folder =
      QString::fromUtf8(getenv("TAMSEL_BUILD_DIR") ? getenv("TAMSEL_BUILD_DIR") : ".") +
      "/screenshots";
  QDir().mkpath(folder);
  picture.save(folder + "/markupstyler-" + platform + ".png");

  auto rectOf = [&](int x, int y) {
    IMarkupStylerWord* word = nullptr;
    formatter->HitTest(x, y, &word);
    RECT r{0, 0, 0, 0};
    if (word) word->GetRect(&r);
    return r;
  };
  // The heading's word: dark text on white.
  RECT heading = rectOf(40, 12);
  ASSERT_FALSE(IsRectEmpty(&heading));
  EXPECT_GT(CountIn(picture, heading, IsDark), 20);
  // Find the red word and the link on the paragraph's line by their texts' rectangles.
  RECT red{0, 0, 0, 0}, link{0, 0, 0, 0};
  for (int x = 0; x < view.width(); x += 3) {
    for (int y = heading.bottom; y < heading.bottom + 40; y += 3) {
      IMarkupStylerWord* word = nullptr;
      formatter->HitTest(x, y, &word);
      if (!word) continue;
      int index = 0;
      word->GetIndex(&index);
      IMarkupStylerInfo* info = nullptr;
      if (index == 6) word->GetRect(&red);
      if (word->GetLink(&info) == S_OK) {
        word->GetRect(&link);
        info->Release();
      }
    }
  }
  ASSERT_FALSE(IsRectEmpty(&red));
  ASSERT_FALSE(IsRectEmpty(&link));
  EXPECT_GT(CountIn(picture, red, IsRed), 10);
  EXPECT_GT(CountIn(picture, link, IsLinkColour), 10);
  // Between the words: white, not painted over.
  EXPECT_EQ(picture.pixelColor(view.width() - 5, heading.top + 2), QColor(Qt::white));
  // The rule: a blue band across the middle of the window.
  bool blueRow = false;
  for (int y = 0; y < picture.height(); ++y)
    if (picture.pixelColor(view.width() / 2, y) == QColor(0, 0, 255)) blueRow = true;
  EXPECT_TRUE(blueRow);
}

}  // namespace
}  // namespace markuptest
