// Words after layout: hit testing, mouse selection, drawing flags and colours, links.
#include <QApplication>
#include <QElapsedTimer>
#include <functional>
#include <memory>

#include "htmlkit/MarkupStyler/tests/formatter_fixture.h"
#include "platform/base/messagebox.h"
#include "platform/ui/window.h"

namespace markuptest {
namespace {

// Two lines: "one"(24-45) "two"(48-69) "three"(72-107) at 0-14, "four"(24-52) "five"(55-83)
// at 14-28.
constexpr const char* kTwoLines = "<p>one two three</p><p>four five</p>";

class WordsTest : public FormatterTest {
 protected:
  int IndexAt(int x, int y) {
    IMarkupStylerWord* word = reinterpret_cast<IMarkupStylerWord*>(1);
    EXPECT_EQ(formatter->HitTest(x, y, &word), S_OK);
    if (!word) return 0;
    int index = 0;
    word->GetIndex(&index);
    return index;
  }
  IMarkupStylerWord* WordAt(int x, int y) {
    IMarkupStylerWord* word = nullptr;
    formatter->HitTest(x, y, &word);
    return word;
  }
  // The indexes of the selected words, after selecting from `from` to `to`.
  std::vector<int> Select(POINT from, POINT to, HRGN region = nullptr) {
    formatter->SelectionAnchor(TRUE, &from);
    formatter->SelectionPoint(TRUE, &to);
    EXPECT_EQ(formatter->UpdateSelection(region), S_OK);
    std::vector<int> selected;
    const POINT centres[] = {{30, 5}, {60, 5}, {90, 5}, {30, 20}, {70, 20}};
    for (const POINT& p : centres) {
      IMarkupStylerWord* word = WordAt(p.x, p.y);
      BYTE on = 0;
      word->IsSelected(&on);
      int index = 0;
      word->GetIndex(&index);
      if (on) selected.push_back(index);
    }
    return selected;
  }
};

TEST_F(WordsTest, HitTestFindsTheWordUnderThePointGapsIncluded) {
  LoadAndFormat(kTwoLines);
  struct Hit {
    int x, y, index;
  };
  const Hit hits[] = {
      {30, 5, 1},  {46, 5, 2},  // the gap before "two" belongs to it
      {10, 5, 0},               // the margin
      {200, 5, 0},              // past the line's end
      {53, 20, 5}, {30, 20, 4}, {30, 40, 0},
  };
  for (const Hit& h : hits) {
    SCOPED_TRACE(::testing::Message() << h.x << "," << h.y);
    EXPECT_EQ(IndexAt(h.x, h.y), h.index);
  }
  RECT rect{};
  WordAt(60, 5)->GetRect(&rect);
  EXPECT_EQ(rect.left, 45);
  EXPECT_EQ(rect.right, 69);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.bottom, 14);
}

TEST_F(WordsTest, DraggingAcrossTwoLinesSelectsFromTheAnchorToThePoint) {
  LoadAndFormat(kTwoLines);
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(Select({50, 5}, {40, 20}, region), (std::vector<int>{2, 3, 4}));
  RECT changed{};
  EXPECT_EQ(GetRgnBox(region, &changed), COMPLEXREGION);
  EXPECT_EQ(changed.left, 24);
  EXPECT_EQ(changed.right, 107);
  IMarkupStylerWord* first = nullptr;
  IMarkupStylerWord* last = nullptr;
  formatter->SelectionFirstWord(FALSE, &first);
  formatter->SelectionLastWord(FALSE, &last);
  int index = 0;
  first->GetIndex(&index);
  EXPECT_EQ(index, 2);
  last->GetIndex(&index);
  EXPECT_EQ(index, 4);

  // The same selection again changes nothing and adds nothing to the region.
  HRGN again = CreateRectRgn(0, 0, 0, 0);
  Select({50, 5}, {40, 20}, again);
  EXPECT_EQ(GetRgnBox(again, &changed), NULLREGION);
  // Upwards: the points are ordered by height.
  EXPECT_EQ(Select({40, 20}, {50, 5}), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(Select({-1, -1}, {-1, -1}), (std::vector<int>{}));
  DeleteObject(region);
  DeleteObject(again);
}

TEST_F(WordsTest, SelectedWordsDrawWhiteOnBlackAsOneBand) {
  formatter->SetBackColor(RGB(1, 2, 3));
  LoadAndFormat(kTwoLines);
  Select({50, 5}, {110, 10});  // "two" and "three"
  Recording().ClearOps();
  formatter->Draw(dc);
  const auto& ops = Recording().Ops();
  std::vector<std::string> white;
  for (const RecordedOp& op : ops) {
    if (op.kind == RecordedOp::Kind::kText && op.color == RGB(255, 255, 255)) {
      white.push_back(op.text);
      EXPECT_TRUE(op.opaque);
      EXPECT_EQ(op.background, RGB(0, 0, 0));
    }
    if (op.kind == RecordedOp::Kind::kText && op.text == "one") {
      EXPECT_EQ(op.background, RGB(1, 2, 3));
    }
  }
  EXPECT_EQ(white, (std::vector<std::string>{"two", "three"}));
  // The gaps before them are black too, before "five" the background colour.
  int blackGaps = 0, backgroundGaps = 0;
  for (const RecordedOp& op : ops) {
    if (op.kind != RecordedOp::Kind::kRect) continue;
    EXPECT_EQ(op.rect.right - op.rect.left, 3);
    (op.color == RGB(0, 0, 0) ? blackGaps : backgroundGaps)++;
  }
  EXPECT_EQ(blackGaps, 2);
  EXPECT_EQ(backgroundGaps, 1);
}

TEST_F(WordsTest, DrawFlagsTransparentAndEtched) {
  formatter->SetDrawFlags(1);
  LoadAndFormat("<p>a b</p>");
  formatter->Draw(dc);
  for (const RecordedOp& op : Recording().Ops()) {
    EXPECT_EQ(op.kind, RecordedOp::Kind::kText);
    EXPECT_FALSE(op.opaque);
  }
  Recording().ClearOps();
  formatter->SetDrawFlags(3);
  formatter->Draw(dc);
  const auto& ops = Recording().Ops();
  ASSERT_EQ(ops.size(), 4u);
  EXPECT_EQ(ops[0].color, GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(ops[0].at.x, ops[1].at.x + 1);
  EXPECT_EQ(ops[0].at.y, ops[1].at.y + 1);
  EXPECT_EQ(ops[1].color, GetSysColor(COLOR_BTNSHADOW));
  EXPECT_FALSE(ops[1].opaque);
}

TEST_F(WordsTest, DrawingLeavesTheDevicesColoursAsTheyWere) {
  SetTextColor(dc, RGB(9, 8, 7));
  SetBkColor(dc, RGB(6, 5, 4));
  SetBkMode(dc, TRANSPARENT);
  LoadAndFormat("<p>see <a href=\"x\">link</a></p>");
  formatter->Draw(dc);
  EXPECT_EQ(GetTextColor(dc), RGB(9, 8, 7));
  EXPECT_EQ(GetBkColor(dc), RGB(6, 5, 4));
  EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
}

TEST_F(WordsTest, WordsOutsideTheClipAreaAreNotPainted) {
  LoadAndFormat(kTwoLines);
  IntersectClipRect(dc, 0, 14, 800, 28);
  formatter->Draw(dc);
  EXPECT_EQ(Recording().Texts(), (std::vector<std::string>{"four", "five"}));
  // Hit testing does not depend on what was painted.
  EXPECT_EQ(IndexAt(30, 5), 1);
}

TEST_F(WordsTest, LinksGiveTheirTargetAndUnderlineEachLine) {
  int width = 120;
  formatter->Width(TRUE, &width);
  LoadAndFormat("<p>go <a href=\"help-topic\">to the very end</a> now</p>");
  EXPECT_EQ(WordAt(30, 5)->GetLink(nullptr), E_POINTER);
  IMarkupStylerInfo* none = nullptr;
  EXPECT_EQ(WordAt(30, 5)->GetLink(&none), E_FAIL);
  IMarkupStylerInfo* link = nullptr;
  ASSERT_EQ(WordAt(50, 5)->GetLink(&link), S_OK);
  char* href = nullptr;
  ASSERT_EQ(link->GetHref(&href), S_OK);
  EXPECT_STREQ(href, "help-topic");
  delete[] href;

  // Lines of 72 pixels: "go to the", "very end", "now"; the link's two segments.
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
  SelectObject(dc, pen);
  Recording().ClearOps();
  ASSERT_EQ(link->Highlight(dc, 0, 0), S_OK);
  const auto& ops = Recording().Ops();
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[0].at.x, 41);
  EXPECT_EQ(ops[0].at.y, 13);  // one pixel below the baseline
  EXPECT_EQ(ops[0].to.x, 41 + 14 + 3 + 21);
  EXPECT_EQ(ops[1].at.x, 24);
  EXPECT_EQ(ops[1].at.y, 27);
  EXPECT_EQ(ops[1].to.x, 24 + 28 + 3 + 21);
  RECT rect{};
  link->GetRect(&rect);
  EXPECT_EQ(rect.top, 12);
  EXPECT_EQ(rect.bottom, 29);
  EXPECT_EQ(rect.left, 24);
  link->Unhighlight(nullptr);
  link->GetRect(&rect);
  EXPECT_TRUE(IsRectEmpty(&rect));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);

  // The link outlives the document and the formatter: it answers, and underlines nothing.
  formatter->Release();
  formatter = nullptr;
  Recording().ClearOps();
  EXPECT_EQ(link->Highlight(dc, 0, 0), S_OK);
  EXPECT_TRUE(Recording().Ops().empty());
  link->Release();
}

// A window that counts its paints.
class PaintCounter final : public Window {
 public:
  int paints = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_PAINT) ++paints;
    return Window::WindowProc(message, wParam, lParam);
  }
};

// Runs Qt's events until `done` or a second has passed.
bool Settle(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 1000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

// Runs the events that are waiting now.
void Drain() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

TEST_F(WordsTest, UnhighlightRepaintsWhereTheUnderlineWas) {
  LoadAndFormat("<p>see <a href=\"topic\">the link</a></p>");
  IMarkupStylerInfo* link = nullptr;
  ASSERT_EQ(WordAt(60, 5)->GetLink(&link), S_OK);
  PaintCounter window;
  ASSERT_TRUE(window.Create(nullptr, RECT{0, 0, 300, 100}, 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  ASSERT_TRUE(Settle([&] { return window.paints > 0; }));
  Drain();
  const int before = window.paints;
  link->Highlight(dc, 0, 0);
  EXPECT_EQ(link->Unhighlight(window.Handle()), S_OK);
  EXPECT_TRUE(Settle([&] { return window.paints > before; })) << "the window is asked to repaint";
  // Nothing underlined any more: nothing to repaint.
  Drain();
  const int after = window.paints;
  link->Unhighlight(window.Handle());
  Drain();
  EXPECT_EQ(window.paints, after);
  link->Release();
}

std::string shownText;
std::string shownCaption;
UINT shownType = 0;
int RecordBox(HWND, const char* text, const char* caption, UINT type) {
  shownText = text;
  shownCaption = caption;
  shownType = type;
  return IDOK;
}

TEST_F(WordsTest, FollowingALinkAsksTheHelpLocator) {
  MessageBoxHook previous = SetMessageBoxHook(RecordBox);
  LoadAndFormat("<p><a href=\"topic 12\">help</a></p>");
  IMarkupStylerInfo* link = nullptr;
  ASSERT_EQ(WordAt(30, 5)->GetLink(&link), S_OK);
  EXPECT_EQ(link->Follow(), S_OK);
  EXPECT_EQ(shownText, "Fielded url request: topic 12");
  EXPECT_EQ(shownType, MB_OK);
  link->Release();
  SetMessageBoxHook(previous);
}

// Pointers handed out without a reference stay valid after the document they came from is
// replaced: they answer as words of no line and no link.
TEST_F(WordsTest, HitWordsStayValidAfterTheDocumentIsReplaced) {
  LoadAndFormat("<p>old <a href=\"x\">link</a></p>");
  IMarkupStylerWord* hit = WordAt(60, 5);
  ASSERT_NE(hit, nullptr);
  formatter->SelectionFirstWord(TRUE, &hit);
  LoadAndFormat("<p>new</p>");
  ASSERT_EQ(Load("<p>newer</p>"), S_OK);
  int index = 0;
  EXPECT_EQ(hit->GetIndex(&index), S_OK);
  EXPECT_EQ(index, 2);
  IMarkupStylerInfo* link = nullptr;
  EXPECT_EQ(hit->GetLink(&link), E_FAIL);
  BYTE selected = 1;
  EXPECT_EQ(hit->IsSelected(&selected), S_OK);
  // A word the formatter did not hand out is not taken as a selection end.
  IMarkupStylerWord* foreign = reinterpret_cast<IMarkupStylerWord*>(&index);
  formatter->SelectionLastWord(TRUE, &foreign);
  EXPECT_EQ(foreign, nullptr);
}

}  // namespace
}  // namespace markuptest
