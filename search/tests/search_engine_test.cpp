// The search engine against the real server: the cases of one small database as one table, the
// worker thread that fills the dialog's list across apartments, and a stop.
#include <sys/stat.h>

#include <chrono>

#include "search/tests/search_server_fixture.h"

namespace searchtest {
namespace {

// Both tests create their categories and objects through the fixture, which notes each new id,
// then rebuild the category cache, and only then search. Results are filtered down to the noted
// ids, so a match in the stock tree cannot disturb an expected list. The first test searches on
// its own thread and compares ids, counts and order; the second goes through the thread procedure
// and compares its return value and the ids left in the list.
class SearchEngineTest : public SearchServerTest {};

TEST_F(SearchEngineTest, FindsWholeWordsInNamesDescriptionsAndClippingsBestFirst) {
  const GUID fruit = Category(ArkID_CategoryTree, "Fruit");
  const GUID clips = Category(fruit, "Clips");
  const GUID orchard = Category(ArkID_CategoryTree, "Orchard");
  const GUID shared = Category(fruit, "Shared quince");
  // The second parent lets the walk reach this category by two paths, yet it must be recorded with
  // a count of 1.
  ASSERT_EQ(services_->GetCategory(orchard)->AddSubcat(shared), S_OK);
  const GUID note = Object(fruit, "Note", "My (Clips, 2002)");
  // Its name holds "pear" once, and being filed under both fruit and orchard makes that 2, which
  // must rank below the 3 from the next object's description.
  const GUID pearTwice = Object(fruit, "Pear basket", "");
  ASSERT_EQ(services_->GetCategory(orchard)->AddObject(pearTwice), S_OK);
  const GUID pearThree = Object(orchard, "Three", "pear pear pear");
  const GUID kiwiA = Object(fruit, "Kiwi a", "");
  const GUID kiwiB = Object(fruit, "Kiwi b", "");
  const GUID scripted = Object(fruit, "Scripted", "");
  // "grape" stands only in the script, the style and the attribute values; the one visible word is
  // "link".
  Clip(scripted,
       "<script>grape</script><style>.grape{color:red}</style>"
       "<a title=\"grape\" href=\"grape.html\">link</a>");
  const GUID written = Object(fruit, "Written", "");
  Clip(written,
       "<p>before</p><script>document.write('<script src=\"a.js\"><\\/script>');</script>"
       "<p>feijoa</p>");
  const GUID endTagged = Object(fruit, "End tagged", "");
  // The quote belongs to the end tag's name and opens no value, so the tag ends at the first ">"
  // and the script behind it is skipped as a script.
  Clip(endTagged, "<p>news</p></b='><script>secret()</script>");
  const GUID quoted = Object(fruit, "Quoted", "");
  // If the ">" inside the alt value ended the tag, the rest of it, "secret" included, would count
  // as visible text.
  Clip(quoted, "<img alt=\"1 > 0\" src=\"secret.png\"><p>chart</p>");
  const GUID tart = Object(fruit, "Tart", "");
  Clip(tart, "<p>&#65;pple tart</p>");
  const GUID wide = Object(fruit, "Wide", "");
  std::string utf16 = "\xFF\xFE";
  // Appending the pair as a list keeps the zero byte. It gives little-endian UTF-16 for ASCII text
  // only.
  for (char c : std::string_view("<p>Papaya &amp; lime</p>")) utf16 += {c, '\0'};
  Clip(wide, utf16);
  const GUID fish = Object(fruit, "Fish", "");
  Clip(fish, "<p>Fish &amp; chips&nbsp;</p><template>durian</template><iframe>durian</iframe>");
  const GUID fifo = Object(fruit, "Held", "");
  const std::string fifoPath = home() + "/mango.html";
  ASSERT_EQ(mkfifo(fifoPath.c_str(), 0600), 0);
  // With a path given, Clip ignores the HTML and writes no file, so the FIFO has no writer.
  Clip(fifo, "", fifoPath);
  const GUID temporary = Category(fruit, "Temporary search resuls for: kiwi");
  // This has to follow the last category created, or the cache would lack some of them.
  RefreshCache();

  const SearchOptions all;
  // The values are positional: names and descriptions, category names, content.
  const SearchOptions noCategoryNames{true, false, true};
  const SearchOptions noContent{true, true, false};
  const SearchOptions none{false, false, false};
  const struct {
    const char* what;
    const char* text;
    SearchOptions options;
    GUID excluded;
    std::vector<Hit> hits;
  } cases[] = {
      {"a description and a category name", "clips", all, GUID_NULL, {{note, 1}, {clips, 1}}},
      {"category names not asked", "clips", noCategoryNames, GUID_NULL, {{note, 1}}},
      {"upper case is the same word", "CLIPS", all, GUID_NULL, {{note, 1}, {clips, 1}}},
      {"only whole words", "clip", all, GUID_NULL, {}},
      {"a category of two parents once", "quince", all, GUID_NULL, {{shared, 1}}},
      {"an object of two categories twice, more hits first",
       "pear",
       all,
       GUID_NULL,
       {{pearThree, 3}, {pearTwice, 2}}},
      {"equal counts as first recorded",
       "kiwi",
       noCategoryNames,
       GUID_NULL,
       {{kiwiA, 1}, {kiwiB, 1}}},
      {"the temporary category of results",
       "kiwi",
       all,
       GUID_NULL,
       {{kiwiA, 1}, {kiwiB, 1}, {temporary, 1}}},
      {"the temporary category left out", "kiwi", all, temporary, {{kiwiA, 1}, {kiwiB, 1}}},
      {"in scripts, styles and attributes", "grape", all, GUID_NULL, {}},
      {"behind a script that writes a script", "feijoa", all, GUID_NULL, {{written, 1}}},
      {"in a script behind an end tag holding \"=\", in a value holding \">\"",
       "secret",
       all,
       GUID_NULL,
       {}},
      {"beside a value holding \">\"", "chart", all, GUID_NULL, {{quoted, 1}}},
      {"a character reference", "apple", all, GUID_NULL, {{tart, 1}}},
      {"a clipping stored as UTF-16", "papaya", all, GUID_NULL, {{wide, 1}}},
      {"a named reference is no word", "amp", all, GUID_NULL, {}},
      {"a named reference is no word", "nbsp", all, GUID_NULL, {}},
      {"in a template or a frame's fallback", "durian", all, GUID_NULL, {}},
      {"clipping content not asked", "apple", noContent, GUID_NULL, {}},
      {"every option off", "pear", none, GUID_NULL, {}},
      {"a clipping that is a FIFO", "mango", all, GUID_NULL, {}},
  };
  for (const auto& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    // Order counts as well as content, and a failing row does not keep the later ones from
    // running.
    EXPECT_EQ(Search(c.text, c.options, c.excluded), c.hits) << c.what;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << c.what;
  }
}

// On its worker the engine fills the dialog's list through the marshalled proxy, which this
// thread serves while it waits; a stop raised first ends the walk at once; a job without a list
// ends as well, its done flag set and nothing searched.
TEST_F(SearchEngineTest, TheWorkerFillsTheListOfTheDialogsThreadAndStopsWhenAsked) {
  const GUID fruit = Category(ArkID_CategoryTree, "Fruit");
  const GUID apple = Object(fruit, "Apple", "apple apple");
  const GUID tart = Object(fruit, "Tart", "apple");
  RefreshCache();

  auto run = [&](bool stopFirst, bool withList) {
    auto job = std::make_shared<SearchJob>();
    job->Reset();
    job->words = MakeSearchWords("apple");
    job->stop = stopFirst ? 1 : 0;
    Face<IGuidList> list;
    list.p = PelServices::CoCreateA<IGuidList>(CLSID_GuidList);
    if (withList) {
      EXPECT_EQ(job->MarshalResultList(list.p), S_OK);
    }
    // Neither expected result is 99, so a value never assigned would show.
    int result = 99;
    std::thread worker([&result, job] { result = SearchThreadProc(job); });
    // Joining at once would deadlock, because the worker's calls to the list need this thread to
    // answer them. A failed wait must still reach the join, since destroying a joinable thread
    // ends the process.
    EXPECT_TRUE(RunUntil([&] { return job->done != 0; }, 60000));
    worker.join();
    std::vector<GUID> ids;
    LONG length = 0;
    list->GetLength(&length);
    for (LONG i = 0; i < length; ++i) {
      GUID id = GUID_NULL;
      list->GetAt(i, &id);
      if (IsKnown(id)) ids.push_back(id);
    }
    return std::make_pair(result, ids);
  };
  // Apple leads with 3 hits, one in its name and two in its description, against 1 for Tart.
  EXPECT_EQ(run(false, true), std::make_pair(0, std::vector<GUID>{apple, tart}));
  // A stopped search also returns 0, so only the empty list tells it from a finished one.
  EXPECT_EQ(run(true, true), std::make_pair(0, std::vector<GUID>{})) << "stopped at the top";
  EXPECT_EQ(run(false, false), std::make_pair(-1, std::vector<GUID>{})) << "no list";
  EXPECT_EQ(SearchThreadProc(nullptr), -1);
}

}  // namespace
}  // namespace searchtest
