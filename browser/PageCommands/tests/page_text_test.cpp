// The text work of the page commands, without a page: captured text made ready for import, the
// clip header taken out of an edited clipping, and a cropped clipping's document.
#include <gtest/gtest.h>

#include "browser/PageCommands/PageCommands.h"

namespace {

TEST(PrepareClipTextTest, CompletesTheDocumentTitlesItAndNamesItsSourceOnce) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      // A selection read as clipboard HTML names its source before its html tag: kept as it is,
      // titled with the location's name (escaped).
      {"Version:0.9\r\nSourceURL:http://h/p\r\n<html><body>x</body></html>",
       "Version:0.9\r\nSourceURL:http://h/p\r\n<html><head><title>A &amp; B</title></head>"
       "<body>x</body></html>"},
      // A whole document keeps its head and its title and gets its source in front.
      {"<html><head><style>p{}</style><title>Own</title></head><body>y</body></html>",
       "SourceURL:http://page/\n<html><head><style>p{}</style><title>Own</title></head>"
       "<body>y</body></html>"},
      // An empty title takes the location's name; a head without a title gets one.
      {"<html><head><title></title></head><body>z</body></html>",
       "SourceURL:http://page/\n<html><head><title>A &amp; B</title></head><body>z</body></html>"},
      {"<html><head><meta charset=\"utf-8\"></head><body>z</body></html>",
       "SourceURL:http://page/\n<html><head><title>A &amp; B</title><meta charset=\"utf-8\">"
       "</head><body>z</body></html>"},
      // "SourceURL:" only inside the page does not count.
      {"<html><head><title>T</title></head><body>SourceURL:x</body></html>",
       "SourceURL:http://page/\n<html><head><title>T</title></head><body>SourceURL:x</body>"
       "</html>"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PrepareClipText(c.text, "A & B", "http://page/"), c.expected) << c.text;
}

TEST(RemoveClipHeaderTest, TakesOutOnlyTheFirstHeaderBlockWithWhatItHolds) {
  EXPECT_EQ(
      RemoveClipHeader("<html><body><div class=\"other\">keep</div><DIV class=\"ClipObjectHeader\">"
                       "<div>inner</div>head</DIV><p>text</p>"
                       "<div class=\"clipObjectHeader\">second</div></body></html>"),
      "<html><body><div class=\"other\">keep</div><p>text</p>"
      "<div class=\"clipObjectHeader\">second</div></body></html>");
  EXPECT_EQ(RemoveClipHeader("<p>no header</p>"), "<p>no header</p>");
}

TEST(CroppedDocumentTest, KeepsTheHeadAndTheBodysTagAroundTheSelectionAlone) {
  EXPECT_EQ(CroppedDocument("<html><head><title>T</title><link rel=\"stylesheet\" href=\"s.css\">"
                            "</head><BODY class=\"page\"><p>gone</p><script type=\"text/plain\">"
                            "a</body>b</script></body></html>",
                            "<b>kept</b>"),
            "<html><head><title>T</title><link rel=\"stylesheet\" href=\"s.css\"></head>"
            "<BODY class=\"page\"><b>kept</b></body></html>");
  EXPECT_EQ(CroppedDocument("<p>no body</p>", "<b>kept</b>"), "");
  EXPECT_EQ(CroppedDocument("<html><body>open", "<b>kept</b>"), "");
  // The selection is what the clipboard's fragment comments hold, else its body's content.
  EXPECT_EQ(SelectedFragment("SourceURL:x\r\n<html><body>\r\n<!--StartFragment--><b>kept</b>"
                             "<!--EndFragment-->\r\n</body></html>"),
            "<b>kept</b>");
  EXPECT_EQ(SelectedFragment("<html><body><i>all</i></body></html>"), "<i>all</i>");
}

}  // namespace
