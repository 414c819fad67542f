// The search engine's text work without a server: the search words of the search box, matching a
// text against them, the text of a clipping, the hit list's order, and the search tool's action
// handler.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "client/ActionManager/ActionHandlerObject.h"
#include "client/HtmlClipText.h"
#include "search/Scout/ClippingText.h"
#include "search/Scout/HitList.h"
#include "search/Scout/ScoutControlFor.h"
#include "search/Scout/SearchJob.h"
#include "search/Scout/WordMatcher.h"
#include "testsupport/tamsel_home.h"

namespace {

using Words = std::vector<std::string>;

TEST(SearchWords, AreTheBlankSeparatedWordsOfTheTextInLowerCase) {
  const struct {
    const char* text;
    Words words;
  } cases[] = {
      {"clips", {"clips"}},
      {"  Apple PIE", {"apple", "pie"}},
      {"apple  pie", {"apple", "pie"}},
      {"clips\tapple", {"clips\tapple"}},  // a tab stays part of its word
      {"clips ", {"clips", ""}},           // text ending in blanks adds one empty word
      {"clips   ", {"clips", ""}},
      {"\xC3\x84PFEL", {"\xC3\xA4pfel"}},  // ÄPFEL
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(MakeSearchWords(c.text), c.words) << c.text;
}

TEST(WordMatcher, CountsWholeWordsInAnyCaseAndTheWordsInsidePunctuation) {
  const struct {
    Words words;
    const char* text;
    int hits;
  } cases[] = {
      {{"clips"}, "My (Clips, 2002)", 1},
      {{"clips"}, "CLIPS clips Clips", 3},
      {{"clip"}, "clips clipping", 0},  // whole words only
      {{"e", "mail"}, "an e-mail", 2},  // "e-mail" is "e" and "mail"
      {{"mail"}, "e-mail e-mail", 2},
      {{"clips"}, "My\n(Clips,\n2002)", 1},  // lines inside a word are white space when cleaned
      {{"\xC3\xA4pfel"}, "\xC3\x84PFEL und \xC3\xA4pfel", 2},  // UTF-8 letters stay whole
      {{"clips\t"}, "clips\t clips", 0},  // a word with a tab never equals a trimmed text word
      {{""}, "anything at all", 0},       // the empty word matches nothing
      {{"2002"}, "(2002)", 1},
      {{"apple", "pie"}, "apple pie, apple", 3},
  };
  for (const auto& c : cases) {
    const WordMatcher matcher(c.words, nullptr);
    EXPECT_EQ(matcher.CountHits(c.text), c.hits) << c.text;
  }
}

TEST(WordMatcher, AStopEndsTheCountBeforeTheNextWord) {
  std::atomic<uint8_t> stop{1};
  const Words words{"clips"};
  const WordMatcher matcher(words, &stop);
  EXPECT_EQ(matcher.CountHits("clips clips clips"), 0);
  stop = 0;
  EXPECT_EQ(matcher.CountHits("clips clips clips"), 3);
}

TEST(ClippingText, LeavesOutScriptsStylesAndTagsAndDecodesReferences) {
  const struct {
    const char* html;
    const char* text;
  } cases[] = {
      {"<p>An <b>apple</b> a day</p>", "An apple a day"},
      {"<script>var apple;</script><p>pie</p>", "pie"},
      {"<SCRIPT type=x>apple</SCRIPT ><p>pie</p><script>apple</script>", "pie"},
      {"<style>.apple{}</style>pie", "pie"},
      {"<a title=\"apple\" href=\"apple.html\">pie</a>", "pie"},
      {"&#65;pple and &#x61;pple", "Apple and apple"},
      {"pie<script>apple", "pie"},  // a script left open runs to the end
      {"pie <b unclosed", "pie"},   // a tag that does not end shows nothing
      {"a < b > c", "a < b > c"},   // a "<" before a blank begins no tag
      {"x<<y>z", "x< z"},           // nor one before a "<"; the tag is one blank
      {"a > b", "a > b"},
      {"  one\t\ttwo\n\nthree  ", "one two three"},
  };
  for (const auto& c : cases) EXPECT_EQ(ClippingPlainText(c.html), c.text) << c.html;
}

// A script's or style's body is raw text up to its own end tag, whatever it holds, so no word
// behind a script that writes a script is lost; a "<script" inside a comment or a quoted attribute
// value begins nothing.
TEST(ClippingText, ReadsScriptAndStyleBodiesAsABrowserDoes) {
  const struct {
    const char* html;
    const char* text;
  } cases[] = {
      {"<p>before</p><script>document.write('<script src=\"a.js\"><\\/script>');</script>"
       "<p>kiwi</p>",
       "before kiwi"},
      {"<script>document.write('<script>x</scr' + 'ipt>');</script>kiwi", "kiwi"},
      {"<SCRIPT>apple</ScRiPt>kiwi<STYLE>.apple{}</STYLE>", "kiwi"},
      {"<script>apple</script >kiwi", "kiwi"},
      {"<script>apple</script\n>kiwi", "kiwi"},
      {"<script>apple</script/>kiwi", "kiwi"},
      {"<script>if (a </scripts) apple();</script>kiwi", "kiwi"},  // not its end tag
      {"kiwi<script>apple</script", "kiwi"},                       // no end tag: to the end
      {"kiwi<script src=\"a.js\"", "kiwi"},                        // no start tag's end either
      {"<style>/* <script> */ .apple{}</style>kiwi", "kiwi"},
      {"<style>.a::after{content:'</p>apple'}</style>kiwi", "kiwi"},
      {"<!-- <script> -->kiwi", "kiwi"},
      {"<!-- <script>apple</script> -->kiwi", "kiwi"},
      {"<!-- a > apple <p> -->kiwi", "kiwi"},
      {"<!-->kiwi<!--->pear", "kiwi pear"},
      {"kiwi<!-- <script>apple", "kiwi"},  // a comment left open runs to the end
      {"<script type=\"text/x>y\">apple</script>kiwi", "kiwi"},
      {"<script title='</script>'>apple</script>kiwi", "kiwi"},
      {"<img alt='<script>'><b>kiwi</b>", "kiwi"},
      {"a<script>x</script>b<style>y</style>c", "abc"},
  };
  for (const auto& c : cases) EXPECT_EQ(ClippingPlainText(c.html), c.text) << c.html;
}

// Only the words a browser shows are searched and make a page's default name: tags, quoted
// attribute values, comments, declarations and script bodies are read as a browser's tokenizer
// reads them, for the search's clipping text and the excerpt alike.
TEST(ClippingText, SearchesAndNamesOnlyTheWordsABrowserShows) {
  const struct {
    const char* html;
    const char* text;
    const char* excerpt;
  } cases[] = {
      // An end tag's name runs up to white space, "/" or ">": "=" and quotes belong to it.
      {"<p>news</p></b='><script>secret()</script>", "news", "news"},
      {"<p>news</p></b= '><script>secret()</script>", "news", "news"},
      // Quoted attribute values hold ">", in start and end tags alike; a reference in a value
      // is no quote.
      {"<img alt=\"1 > 0\" src=\"hidden.png\">shown", "shown", "shown"},
      {"<p>one </p class=\"x>hidden\">two", "one two", "one two"},
      {"<b>one</b class=x> two", "one two", "one two"},
      {"<img alt=\"a&#34;>hidden\">shown", "shown", "shown"},
      // "<script" in a value or a comment begins nothing.
      {"<a title=\"<script>\">Report of the year</a>", "Report of the year", "Report of the year"},
      {"<!-- <script> -->Report of the year", "Report of the year", "Report of the year"},
      // "</" before anything but a letter: "</>" is nothing, the rest a comment up to ">".
      {"one </>two", "one two", "one two"},
      {"one </ x>two", "one two", "one two"},
      {"one </3 <b>bold</b> two", "one bold two", "one bold two"},
      // Comments end at "-->" or "--!>", "<!-->" and "<!--->" at once; ">" alone ends none.
      {"<!-->one <!--->two", "one two", "one two"},
      {"<!-- hidden --!>shown", "shown", "shown"},
      {"<!-- a > hidden -->shown", "shown", "shown"},
      {"<!-- a --> shown <!---- hidden ---->too", "shown too", "shown too"},
      // Markup that does not end shows nothing from its "<" on.
      {"shown<!-- hidden", "shown", "shown"},
      {"shown <img alt='x>hidden", "shown", "shown "},
      {"shown <b", "shown", "shown "},
      // A "<" before anything but a letter, "!", "/" or "?" is text, also at the end.
      {"x < y", "x < y", "x < y"},
      {"1 <2 and 3>0", "1 <2 and 3>0", "1 <2 and 3>0"},
      {"one <", "one <", "one <"},
      {"one </", "one </", "one </"},
      // Declarations and processing instructions up to the first ">".
      {"<!DOCTYPE html><?xml version=\"1.0\"?>shown", "shown", "shown"},
      // Script and style bodies are raw text up to their own end tag, in any case.
      {"<SCRIPT>hidden()</SCRIPT >shown<STYLE>.hidden{}</Style>", "shown", "shown"},
      {"<style>p::after { content: '</p>hidden' }</style>shown", "shown", "shown"},
      // A script's end tag in a string of the script ends it all the same.
      {"<script>s = '</script>'; shown</script>", "'; shown", "shown"},
      // Also behind "<!--"; only a "<script" written there makes the next end tag its own.
      {"<script><!-- hidden(); </script>shown", "shown", "shown"},
      {"<script><!-- document.write('<script>hidden()</script>'); //--></script>shown", "shown",
       "shown"},
      // References are decoded in the text only: a "<" written so is text.
      {"See &#60;b&#62;bold&#60;/b&#62; here", "See <b>bold</b> here", "See <b>bold</b> here"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ClippingPlainText(c.html), c.text) << c.html;
    EXPECT_EQ(HtmlClipText(c.html).HtmlExcerpt(), c.excerpt) << c.html;
  }
  const Words hiddenWords{"secret", "hidden"};
  const WordMatcher matcher(hiddenWords, nullptr);
  for (const auto& c : cases) EXPECT_EQ(matcher.CountHits(ClippingPlainText(c.html)), 0) << c.html;
}

// The stop is asked again and again while a page is read, and its first yes ends the reading:
// nothing of the page is given.
TEST(ClippingText, AStopTakesEffectWhileThePageIsRead) {
  std::string page;
  for (int i = 0; i < 8000; ++i) page += "<p>clips</p><script>x</script>";
  int asked = 0;
  const std::string text = ClippingPlainText(page, [&] {
    ++asked;
    return false;
  });
  EXPECT_EQ(text.size(), 8000 * 6 - 1);
  EXPECT_GE(asked, 8000) << "asked for every element at least";

  asked = 0;
  EXPECT_TRUE(ClippingPlainText(page, [&] { return ++asked == 100; }).empty());
  EXPECT_EQ(asked, 100) << "not asked again after its yes";
}

class ClippingFileTest : public tamsel::testing::TamselTest {};

// A regular file is read whole; a folder, a missing path and a FIFO are not read, and a FIFO
// never holds the reading up.
TEST_F(ClippingFileTest, OnlyRegularFilesAreRead) {
  const std::string file = home() + "/page.html";
  std::ofstream(file) << "<p>apple</p>";
  EXPECT_EQ(ReadClippingFile(file).value_or("none"), "<p>apple</p>");
  const std::string link = home() + "/link.html";
  ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);
  EXPECT_EQ(ReadClippingFile(link).value_or("none"), "<p>apple</p>");
  EXPECT_FALSE(ReadClippingFile(home()));
  EXPECT_FALSE(ReadClippingFile(home() + "/missing.html"));
  EXPECT_FALSE(ReadClippingFile(""));
  const std::string fifo = home() + "/fifo.html";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(ReadClippingFile(fifo));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_FALSE(ReadClippingFile("/dev/zero")) << "a device";
}

GUID Id(int n) {
  GUID id = GUID_NULL;
  id.Data1 = static_cast<uint32_t>(n);
  return id;
}

std::vector<int> Order(const HitList& hits) {
  std::vector<int> order;
  for (const auto& hit : hits.Hits()) order.push_back(static_cast<int>(hit->id.Data1));
  return order;
}

void Add(HitList& hits, int n, int count) {
  std::shared_ptr<SearchHit> hit = hits.Find(Id(n));
  hit->count += count;
  hits.Record(hit);
}

// Most hits first; equal counts in the order first recorded; a record that gains hits passes the
// lower ones; a record without hits never enters.
TEST(HitList, KeepsTheMostHitsFirstAndEqualCountsInTheirFirstOrder) {
  HitList hits;
  Add(hits, 1, 2);
  Add(hits, 2, 3);
  Add(hits, 3, 2);
  Add(hits, 4, 0);
  EXPECT_EQ(Order(hits), (std::vector<int>{2, 1, 3}));
  Add(hits, 3, 2);  // 4 now: ahead of all
  EXPECT_EQ(Order(hits), (std::vector<int>{3, 2, 1}));
  Add(hits, 1, 1);  // 3: equal to 2, stays behind it
  EXPECT_EQ(Order(hits), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(hits.Find(Id(1))->count, 3);
  EXPECT_EQ(hits.Find(Id(4))->count, 0) << "a new record: not in the list";
}

// The search tool's handler: the search control for the search action only, the out value left
// alone otherwise; aggregated only for IUnknown; the further methods as the system answers them.
TEST(SearchActionHandler, NamesTheSearchControlForTheSearchActionOnly) {
  Face<IClassFactory> factory;
  ASSERT_EQ(ActionHandlerFactory::GetClassObject(ScoutControlFor, IID_OF(IClassFactory),
                                                 reinterpret_cast<void**>(&factory.p)),
            S_OK);
  Face<IActionHandler> handler;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_OF(IActionHandler),
                                    reinterpret_cast<void**>(&handler.p)),
            S_OK);
  CLSID clsid = CLSID_ScoutPropPage;
  EXPECT_EQ(handler->GetOCXClsidFor(ActionID_Paste, nullptr, &clsid), PEL_E_ACTIONNOTHANDLED);
  EXPECT_EQ(clsid, CLSID_ScoutPropPage) << "left untouched";
  EXPECT_EQ(handler->GetOCXClsidFor(ActionID_Search, nullptr, nullptr), E_INVALIDARG);
  EXPECT_EQ(handler->GetOCXClsidFor(ActionID_Search, nullptr, &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_Scout);
  EXPECT_EQ(handler->DescribeAction(ActionID_Search, 0, nullptr, nullptr), PEL_E_WRONGKIND);
  EXPECT_EQ(handler->HandlesAction(ActionID_Search), S_OK);
  EXPECT_EQ(handler->HandlesAction(ActionID_Paste), PEL_E_WRONGKIND);
  EXPECT_EQ(handler->SetHandlerContext(nullptr), S_OK);
  Face<IPelPersist> persist = QueryFace<IPelPersist>(handler.p);
  ASSERT_FALSE(persist.IsEmpty());
  EXPECT_EQ(persist->SetObject(nullptr, Id(7)), S_OK);
  EXPECT_EQ(persist->Commit(), S_OK);
  EXPECT_EQ(persist->Revert(), S_OK);

  struct Outer : IUnknown {
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
  } outer;
  void* inner = reinterpret_cast<void*>(1);
  EXPECT_EQ(factory->CreateInstance(&outer, IID_OF(IActionHandler), &inner), E_INVALIDARG);
  EXPECT_EQ(inner, nullptr);
  Face<IUnknown> aggregated;
  ASSERT_EQ(factory->CreateInstance(&outer, IID_IUnknown, reinterpret_cast<void**>(&aggregated.p)),
            S_OK);
}

}  // namespace
