// Layout and drawing on the recording device (11-point text is 14 pixels high, 7 wide per
// character, blanks 3; margins 24): line counts, content sizes, where each word is drawn.
#include <functional>

#include "htmlkit/MarkupStyler/tests/formatter_fixture.h"

namespace markuptest {
namespace {

// One text drawn on the recording device. The colour defaults to 0, so a case that names none
// expects black text.
struct Drawn {
  std::string text;
  LONG x, y;
  COLORREF color = 0;
  bool operator==(const Drawn& o) const {
    return text == o.text && x == o.x && y == o.y && color == o.color;
  }
};

// Lets the test library print a readable word when a comparison fails, with the colour in
// hexadecimal as the cases write it.
void PrintTo(const Drawn& d, std::ostream* os) {
  *os << "{\"" << d.text << "\", " << d.x << ", " << d.y << ", 0x" << std::hex << d.color
      << std::dec << "}";
}

// One row of the table: the markup and the numbers the formatter must report for it. The optional
// setUp runs on a fresh formatter before the markup is loaded, because widths and spacings have to
// be in place when it is formatted.
struct LayoutCase {
  const char* name;
  const char* markup;
  int lines, height, width, breaks;
  std::vector<Drawn> words;
  std::function<void(IMarkupStyler*)> setUp = nullptr;
};

class LayoutTest : public FormatterTest {
 protected:
  // Draws again on a cleared recording, so that the result holds the texts of this one draw in
  // drawing order; rules and other fills are left out.
  std::vector<Drawn> DrawnWords() {
    Recording().ClearOps();
    EXPECT_EQ(formatter->Draw(dc), S_OK);
    std::vector<Drawn> words;
    for (const RecordedOp& op : Recording().Ops())
      if (op.kind == RecordedOp::Kind::kText)
        words.push_back({op.text, op.at.x, op.at.y, op.color});
    return words;
  }
};

// The numbers follow from the fixed metrics. "Hello" is 5 × 7 = 35 wide, so "world" starts at 24 +
// 35 + 3 = 62 and the content is 35 + 3 + 35 = 73 wide. In the rule case the rule takes 17 pixels
// between two lines of 14: 14 + 17 + 14 = 45.
TEST_F(LayoutTest, GoldenLayouts) {
  const COLORREF red = RGB(255, 0, 0), link = 0x719F00;
  // clang-format off
  const LayoutCase cases[] = {
      {"paragraph", "<p>Hello world</p>", 1, 14, 73, 1, {{"Hello", 24, 0}, {"world", 62, 0}}},
      {"wrapping", "<p>one two three</p>", 2, 28, 83, 1,
       {{"one", 24, 0}, {"two", 48, 0}, {"three", 24, 14}},
       [](IMarkupStyler* f) {
         // 100 less two margins of 24 leaves 52. "one two" takes 45 and fits, "three" does not.
         // The expected content width is still 83, that of the unbroken text.
         int width = 100;
         f->Width(TRUE, &width);
       }},
      {"two paragraphs with break spacing", "<p>a</p><p>b</p>", 2, 52, 7, 2,
       {{"a", 24, 0}, {"b", 24, 38}},
       [](IMarkupStyler* f) {
         // A quarter inch is 24 pixels here, so the second paragraph starts at 14 + 24 = 38 and
         // the content ends at 52.
         double inches = 0.25;
         f->BreakSpacing(TRUE, &inches);
       }},
      {"ordered list", "<ol><li>first</li><li>second</li></ol>", 2, 28, 153, 1,
       {{"1.", 72, 0}, {"first", 110, 0}, {"2.", 72, 14}, {"second", 110, 14}}},
      {"unordered list", "<ul><li>dot</li></ul>", 1, 14, 52, 1,
       {{"\xE2\x80\xA2", 72, 0}, {"dot", 103, 0}}},
      {"rule", "<p>a</p><hr><p>b</p>", 2, 45, 7, 2, {{"a", 24, 0}, {"b", 24, 31}}},
      {"block quote", "<p>x</p><blockquote><p>quoted</p></blockquote>", 2, 28, 42, 2,
       {{"x", 24, 0}, {"quoted", 72, 14}}},
      {"font", "<p><font size=20 color=\"#ff0000\">Big</font> small</p>", 1, 26, 77, 1,
       {{"Big", 24, 0, red}, {"small", 66, 9}}},
      {"font colour without number sign", "<p><font color=ff0000>red</font></p>", 1, 14, 21, 1,
       {{"red", 24, 0, red}}},
      {"colour by name in a style", "<style>warn {color: red}</style><warn>hot</warn>", 1, 14,
       21, 1, {{"hot", 24, 0, red}}},
      {"link", "<p>see <a href=\"x\">here</a></p>", 1, 14, 52, 1,
       {{"see", 24, 0}, {"here", 48, 0, link}}},
      {"bold stays bold in a heading", "<h1>A <b>B</b> C</h1>", 1, 29, 59, 1,
       {{"A", 24, 0}, {"B", 46, 0}, {"C", 68, 0}}},
      {"text outside paragraphs", "<b>bold</b> loose", 0, 0, 0, 0, {}},
      {"substitution without a value source", "<p>a<csub date></csub>b</p>", 1, 14, 14, 1,
       {{"a", 24, 0}, {"b", 31, 0}}},
      {"references", "<p>x &lt; y&#33;</p>", 1, 14, 34, 1,
       {{"x", 24, 0}, {"<", 34, 0}, {"y", 44, 0}, {"!", 51, 0}}},
      {"line break", "<p>up<br>down</p>", 2, 28, 42, 1, {{"up", 24, 0}, {"down", 24, 14}}},
  };
  // clang-format on
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new formatter for each case keeps one case's width or spacing from reaching the next. The
    // old one is released here because TearDown releases only the last.
    formatter->Release();
    formatter = NewFormatter();
    if (c.setUp) c.setUp(formatter);
    LoadAndFormat(c.markup);
    EXPECT_EQ(Read(&IMarkupStyler::LineCount), c.lines);
    EXPECT_EQ(Read(&IMarkupStyler::ContentHeight), c.height);
    EXPECT_EQ(Read(&IMarkupStyler::ContentWidth), c.width);
    EXPECT_EQ(Read(&IMarkupStyler::BreakCount), c.breaks);
    EXPECT_EQ(DrawnWords(), c.words);
  }
}

}  // namespace
}  // namespace markuptest

namespace markuptest {
namespace {

// Setting an indent adds to the sum so far and writes the new sum back through the pointer;
// formatting starts the sum at 0 again.
TEST_F(LayoutTest, IndentsAddUpAndEveryLayoutStartsThemAgain) {
  int ten = 10;
  formatter->LeftIndent(TRUE, &ten);
  // The argument was also an output of the call before, so the amount is set anew.
  ten = 10;
  formatter->LeftIndent(TRUE, &ten);
  EXPECT_EQ(ten, 20);
  int read = 0;
  formatter->LeftIndent(FALSE, &read);
  EXPECT_EQ(read, 20);
  LoadAndFormat("<p>x</p>");
  formatter->LeftIndent(FALSE, &read);
  EXPECT_EQ(read, 0);
}

// Margins are kept in inches and turned into pixels of the device at each Format, while the page
// size comes from the device until bounds are set.
TEST_F(LayoutTest, MarginsAndPageSizeFollowTheDevice) {
  int height = -1;
  EXPECT_EQ(formatter->Height(FALSE, &height), S_OK);
  EXPECT_EQ(height, 0);  // the page height before any device
  double inch = 1.0;
  formatter->LeftMargin(TRUE, &inch);
  LoadAndFormat("<p>x</p>");
  EXPECT_EQ(Read(&IMarkupStyler::LineStart), 96);
  int width = 0;
  formatter->Width(FALSE, &width);
  EXPECT_EQ(width, 800);

  // The same inch is now 600 pixels, and the page takes the printer's 5100 by 6600, without
  // loading the markup again.
  HDC printer = CreateRecordingDC({DT_RASPRINTER, 5100, 6600, 600, 600});
  ASSERT_EQ(formatter->Format(printer), S_OK);
  EXPECT_EQ(Read(&IMarkupStyler::LineStart), 600);
  formatter->Width(FALSE, &width);
  EXPECT_EQ(width, 5100);
  formatter->Height(FALSE, &height);
  EXPECT_EQ(height, 6600);
  DeleteDC(printer);

  RECT bounds{10, 10, 310, 110};
  formatter->SetBounds(bounds);
  // Back on the 96-dpi device the bounds win over its own size: 310 - 10 is 300 and 110 - 10 is
  // 100.
  ASSERT_EQ(formatter->Format(dc), S_OK);
  formatter->Width(FALSE, &width);
  formatter->Height(FALSE, &height);
  EXPECT_EQ(width, 300);
  EXPECT_EQ(height, 100);
  // The left margin is the inch set above, 96 pixels, the right one still the default 24. The text
  // width counts from 301, one more than the reported width.
  EXPECT_EQ(Read(&IMarkupStyler::PageTextWidth), 301 - 96 - 24);
}

// Every page loop ends: lines taller than the page, areas without width and words wider than
// any line each get a line or page of their own.
TEST_F(LayoutTest, LayoutAlwaysEnds) {
  // The page size to set, and the lines and pages the markup must come to. Seven lines of 14 take
  // 98 of 100 pixels, so the eighth opens page two; on pages of 5 pixels each line has a page to
  // itself.
  struct Case {
    const char* name;
    int width, height;
    std::string markup;
    int lines, pages;
  };
  // 500 characters of 7 pixels are 3500 wide, far more than a line of the 100-pixel page can hold.
  const std::string longWord = "<p>" + std::string(500, 'w') + "</p>";
  // clang-format off
  const Case cases[] = {
      {"pages of 100 pixels", 800, 100, "<p>a</p><p>b</p><p>c</p><p>d</p><p>e</p><p>f</p>"
                                        "<p>g</p><p>h</p>", 8, 2},
      {"lines taller than the page", 800, 5, "<p>a</p><p>b</p><p>c</p>", 3, 3},
      {"no width at all", 1, -1, "<p>one two three four</p>", 4, 1},
      {"a word wider than the line", 100, -1, longWord, 1, 1},
      {"a word wider than the line on small pages", 100, 3, longWord + longWord, 2, 2},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    formatter->Release();
    formatter = NewFormatter();
    // The setters take pointers to variables they may write, so the constant case is copied first.
    int width = c.width, height = c.height;
    formatter->Width(TRUE, &width);
    formatter->Height(TRUE, &height);
    LoadAndFormat(c.markup);
    EXPECT_EQ(Read(&IMarkupStyler::LineCount), c.lines);
    int pages = 0;
    formatter->PagesLaidOut(FALSE, &pages);
    EXPECT_EQ(pages, c.pages);
    // Drawing walks the pages as well and has to end too.
    EXPECT_EQ(formatter->Draw(dc), S_OK);
  }
  // On pages of 50 pixels the fourth line starts page two, at the top again.
  formatter->Release();
  formatter = NewFormatter();
  // Three lines take 42 of the 50 pixels; a fourth would need 56.
  int height = 50;
  formatter->Height(TRUE, &height);
  LoadAndFormat("<p>a</p><p>b</p><p>c</p><p>d</p>");
  Recording().ClearOps();
  formatter->Draw(dc);
  std::vector<LONG> tops;
  for (const RecordedOp& op : Recording().Ops())
    if (op.kind == RecordedOp::Kind::kText) tops.push_back(op.at.y);
  EXPECT_EQ(tops, (std::vector<LONG>{0, 14, 28, 0}));
}

// Markup and clients may ask for any size: fonts stay within 1 to 720 points, lengths within a
// million pixels, and layout ends.
TEST_F(LayoutTest, HugeSizesAreBounded) {
  double inches = 1e12;
  formatter->LeftMargin(TRUE, &inches);
  LoadAndFormat("<p><font size=99999999>x</font><font size=-7>y</font></p><hr size=99999999>");
  // 1e12 inches would overflow a pixel count; the margin stops at the limit of a million.
  EXPECT_EQ(Read(&IMarkupStyler::LineStart), 1000000);
  // With the margin still at a million pixels the text would stand far outside the 800-pixel
  // device.
  inches = 0.25;
  formatter->LeftMargin(TRUE, &inches);
  HDC tall = CreateRecordingDC({DT_RASDISPLAY, 800, 5000, 96, 96});
  ASSERT_EQ(formatter->Format(tall), S_OK);
  formatter->Draw(tall);
  // A copy of the operations, since the device that recorded them is deleted next.
  const auto ops = AsRecordingDC(tall)->Ops();
  DeleteDC(tall);
  ASSERT_GE(ops.size(), 2u);
  // A negative height asks for the character height. At 96 dpi 720 points are 960 pixels, and 1
  // point is 1.33, cut to 1.
  EXPECT_EQ(ops[0].font.lfHeight, -960);  // 720 points
  EXPECT_EQ(ops[1].font.lfHeight, -1);    // 1 point
}

TEST_F(LayoutTest, RulesTakeTheirWidthAlignmentAndColour) {
  int width = 600;
  formatter->Width(TRUE, &width);
  LoadAndFormat("<hr width=50%><hr width=100 align=left noshade><hr size=4 color=\"#0000ff\">");
  Recording().ClearOps();
  formatter->Draw(dc);
  std::vector<RECT> fills;
  for (const RecordedOp& op : Recording().Ops())
    if (op.kind == RecordedOp::Kind::kRect) fills.push_back(op.rect);
  // The etched rule draws eight rectangles, so index 8 is the "noshade" rule and index 9 the
  // coloured one.
  ASSERT_EQ(fills.size(), 8u + 1 + 1);  // an etched edge, two flat rules
  // 50% of 600 - 2 × 24 is 276, centred on 300.
  EXPECT_EQ(fills[0].left, 162);
  EXPECT_EQ(fills[0].right, 438);
  EXPECT_EQ(fills[0].top, 7);
  // Aligned left, the rule starts at the margin: 24 + 100 = 124.
  EXPECT_EQ(fills[8].left, 24);
  EXPECT_EQ(fills[8].right, 124);
  EXPECT_EQ(fills[9].bottom - fills[9].top, 4);
  EXPECT_EQ(Recording().Ops().back().color, RGB(0, 0, 255));
  // Each rule takes 7 + its size + 7 pixels.
  EXPECT_EQ(Read(&IMarkupStyler::ContentHeight), 17 + 17 + 18);
}

// The space above a rule is given in screen pixels and scaled to the printer. On a 96-dpi screen 7
// becomes 7 × 600 / 96 = 43, rounded down.
TEST_F(LayoutTest, RulesScaleToThePrinter) {
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_NE(screen, nullptr);
  const int screenDpi = GetDeviceCaps(screen, LOGPIXELSX);
  DeleteDC(screen);
  HDC printer = CreateRecordingDC({DT_RASPRINTER, 5100, 6600, 600, 600});
  ASSERT_EQ(Load("<hr noshade>"), S_OK);
  // Draw comes straight after Load here: it has to lay the document out itself.
  ASSERT_EQ(formatter->Draw(printer), S_OK);
  // A reference into the device's own list, so the device is deleted only after the check.
  const RecordedOp& rule = AsRecordingDC(printer)->Ops().at(0);
  EXPECT_EQ(rule.rect.top, 7 * 600 / screenDpi);
  DeleteDC(printer);
}

// A counter that was not started again would give "3." for the second list, or "4." and up after
// the second measure.
TEST_F(LayoutTest, ListsNumberFromOneInEveryMeasure) {
  LoadAndFormat("<ol><li>a</li><li>b</li></ol><ol><li>c</li></ol>");
  // Only list markers end with a full stop in this markup, so the letters of the items are passed
  // over.
  auto markers = [&] {
    std::vector<std::string> found;
    for (const std::string& text : Recording().Texts())
      if (text.back() == '.') found.push_back(text);
    return found;
  };
  formatter->Draw(dc);
  EXPECT_EQ(markers(), (std::vector<std::string>{"1.", "2.", "1."}));
  Recording().ClearOps();
  HDC printer = CreateRecordingDC({DT_RASPRINTER, 5100, 6600, 600, 600});
  formatter->Format(printer);  // another kind of device: measured again
  DeleteDC(printer);
  formatter->Draw(dc);
  EXPECT_EQ(markers(), (std::vector<std::string>{"1.", "2.", "1."}));
}

// At a width of 100 the room is 52 pixels. Two words need 28 + 3 + 28 = 59, so each word has a
// line of its own, and MeasureWidth joins the lines asked for as if they had never been broken.
TEST_F(LayoutTest, WidestLineMeasuredUnbroken) {
  int width = 100;
  formatter->Width(TRUE, &width);
  LoadAndFormat("<p>aaaa bbbb cccc dddd</p>");
  int first = 0, last = 0;
  ASSERT_EQ(formatter->WidestLine(&first, &last), S_OK);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 1);
  int unbroken = 0;
  ASSERT_EQ(formatter->MeasureWidth(dc, 1, 4, &unbroken), S_OK);
  EXPECT_EQ(unbroken, 4 * 28 + 3 * 3);
  ASSERT_EQ(formatter->MeasureWidth(dc, 2, 3, &unbroken), S_OK);
  EXPECT_EQ(unbroken, 28 + 3 + 28);
  // A range past the last line succeeds with a width of 0.
  ASSERT_EQ(formatter->MeasureWidth(dc, 9, 9, &unbroken), S_OK);
  EXPECT_EQ(unbroken, 0);
}

}  // namespace
}  // namespace markuptest
