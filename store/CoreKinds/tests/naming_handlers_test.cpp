// The name, file-path and URI handlers aggregated with a string handler into one object: what they
// store, and how they keep the server's indexes (real string-to-GUID indexes on the categories of
// a server object of the test's own) current.
#include <functional>
#include <string>
#include <vector>

#include "platform/base/taskmem.h"
#include "store/CoreKinds/tests/indexed_server.h"
#include "store/CoreKinds/tests/item_object.h"
#include "store/CoreKinds/tests/value_bytes.h"
#include "store/interfaces/NamingHandlers.h"

namespace {

using namespace corekindstest;
using Ids = std::vector<GUID>;
using Names = std::vector<std::string>;

// These tests drive the name, path and URI handlers through an ItemObject, which joins them to the
// string handler they store through. A write is checked in two places: the bytes that reach the
// FakePropertySet and the entry in the matching index of an IndexedServer. The index rules differ:
// a name or URI write replaces the object's earlier entry, while paths keep one entry for each
// property. The server and set are declared before the object, so the object unbinds its handlers
// while both still exist.
constexpr GUID kItem = ItemObject::kItemID;
constexpr GUID kOtherProp = MakeGuid("{7E571000-2222-4000-8000-000000000002}");

// Builds the expected bytes: a four-byte length, then the characters without a terminating zero.
// "Report" gives 6, 0, 0, 0 and six letters.
Bytes StoredString(const char* text) {
  return Concat({LongBytes(static_cast<uint32_t>(std::strlen(text))), TextBytes(text)});
}

// What a read method gives: the result and the text ("<null>" for NULL).
template <class Read>
std::pair<HRESULT, std::string> ReadText(Read read) {
  // The non-NULL start value means that "<null>" appears only when the method itself stored NULL.
  // A read method therefore has to set the pointer on failure too.
  LPSTR text = reinterpret_cast<LPSTR>(1);
  HRESULT hr = read(&text);
  std::string value = text ? text : "<null>";
  // The text is copied before it is freed, and CoTaskMemFree accepts NULL, so the no-string case
  // needs no branch.
  CoTaskMemFree(text);
  return {hr, value};
}

using NamingHandlerTest = IndexedHandlerTest;

TEST_F(NamingHandlerTest, WrittenNameIsTheObjectsOnlyNameInTheNamesIndex) {
  IndexedServer server;
  FakePropertySet set;
  ItemObject item({CLSID_StringHandler, CLSID_Name}, &set);
  // Get returns a borrowed pointer that stays usable only while item lives, so the test must not
  // release it.
  IName* name = item.Get<IName>();
  ASSERT_NE(name, nullptr);

  char report[] = "Report", summary[] = "Summary";
  EXPECT_EQ(name->WriteName(report), S_OK);
  EXPECT_EQ(set.Get(PropID_Name), StoredString("Report"));
  EXPECT_EQ(IdsOf(server.names, "Report"), Ids{kItem});

  // The index can hold several names for one GUID, so this write has to remove "Report" as well as
  // add "Summary".
  EXPECT_EQ(name->WriteName(summary), S_OK);
  EXPECT_EQ(IdsOf(server.names, "Report"), Ids{});
  EXPECT_EQ(IdsOf(server.names, "Summary"), Ids{kItem});
  EXPECT_EQ(NamesOf(server.names, kItem), Names{"Summary"});
  EXPECT_EQ(ReadText([&](LPSTR* out) { return name->ReadName(out); }),
            std::make_pair(S_OK, std::string("Summary")));
}

TEST_F(NamingHandlerTest, PathIsStoredInUniversalFormAndItsIndexEntryMovesWithIt) {
  IndexedServer server;
  FakePropertySet set;
  ItemObject item({CLSID_StringHandler, CLSID_FileName}, &set);
  IFilename* file = item.Get<IFilename>();
  ASSERT_NE(file, nullptr);

  // No earlier path: the entry comes from "" and maps the new path.
  char first[] = "/data//clips/report.html/";
  EXPECT_EQ(file->WritePath(kProp, first), S_OK);
  // The doubled slash becomes one and the trailing slash goes. The index is keyed by this same
  // form, so a lookup must use it and not the text that was passed in.
  EXPECT_EQ(set.Get(kProp), StoredString("/data/clips/report.html"));
  EXPECT_EQ(IdsOf(server.paths, "/data/clips/report.html"), Ids{kItem});

  char moved[] = "/data/clips/final.html";
  EXPECT_EQ(file->WritePath(kProp, moved), S_OK);
  EXPECT_EQ(IdsOf(server.paths, "/data/clips/report.html"), Ids{});
  EXPECT_EQ(IdsOf(server.paths, "/data/clips/final.html"), Ids{kItem});

  // A second path property is a second entry; the first one stays.
  char other[] = "/data/source.txt";
  EXPECT_EQ(file->WritePath(kOtherProp, other), S_OK);
  // Names come newest first, so the path written last leads. The extra parentheses keep the macro
  // from splitting its arguments at the comma inside the braces.
  EXPECT_EQ(NamesOf(server.paths, kItem), (Names{"/data/source.txt", "/data/clips/final.html"}));

  EXPECT_EQ(ReadText([&](LPSTR* out) { return file->ReadPath(kProp, out); }),
            std::make_pair(S_OK, std::string("/data/clips/final.html")));
  const GUID absent = MakeGuid("{7E571000-3333-4000-8000-000000000003}");
  // A property that was never written reads as S_OK with NULL, so a caller has to test the pointer
  // and not just the result.
  EXPECT_EQ(ReadText([&](LPSTR* out) { return file->ReadPath(absent, out); }),
            std::make_pair(S_OK, std::string("<null>")));
}

TEST_F(NamingHandlerTest, UriIsMappedOnlyWhenAskedAndThenIsTheObjectsOnlyUri) {
  IndexedServer server;
  FakePropertySet set;
  ItemObject item({CLSID_StringHandler, CLSID_URIProperty}, &set);
  IURIProperty* uri = item.Get<IURIProperty>();
  ASSERT_NE(uri, nullptr);

  char quiet[] = "http://example.org/quiet";
  // With 0 as the last argument the URI is stored but gets no index entry; the calls below pass 1
  // to have it mapped.
  EXPECT_EQ(uri->WriteURI(kProp, quiet, 0), S_OK);
  EXPECT_EQ(set.Get(kProp), StoredString(quiet));
  EXPECT_EQ(NamesOf(server.uris, kItem), Names{});

  char page[] = "http://example.org/page", other[] = "http://example.org/other";
  EXPECT_EQ(uri->WriteURI(kProp, page, 1), S_OK);
  EXPECT_EQ(IdsOf(server.uris, page), Ids{kItem});
  EXPECT_EQ(uri->WriteURI(kOtherProp, other, 1), S_OK);
  // Unlike paths, a URI mapped for a second property pushes out the first one. Only the index
  // entry goes: kProp still holds the page address, as the read at the end shows.
  EXPECT_EQ(IdsOf(server.uris, page), Ids{});
  EXPECT_EQ(NamesOf(server.uris, kItem), Names{other});

  EXPECT_EQ(ReadText([&](LPSTR* out) { return uri->ReadURI(kProp, out); }),
            std::make_pair(S_OK, std::string(page)));
}

// A write that fails leaves the index as it was and answers the failure.
TEST_F(NamingHandlerTest, FailedWriteIsAnsweredAndLeavesTheIndexAlone) {
  struct Case {
    const char* what;
    CLSID clsid;
    std::function<HRESULT(ItemObject&, LPSTR)> write;
    // A pointer to member lets the table be built before any server exists; each pass applies it
    // to its own fresh IndexedServer.
    Face<IStringToGuidMap> IndexedServer::*index;
  };
  const Case cases[] = {
      {"name", CLSID_Name, [](ItemObject& o, LPSTR v) { return o.Get<IName>()->WriteName(v); },
       &IndexedServer::names},
      {"path", CLSID_FileName,
       [](ItemObject& o, LPSTR v) { return o.Get<IFilename>()->WritePath(kProp, v); },
       &IndexedServer::paths},
      {"uri", CLSID_URIProperty,
       [](ItemObject& o, LPSTR v) { return o.Get<IURIProperty>()->WriteURI(kProp, v, 1); },
       &IndexedServer::uris},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IndexedServer server;
    IStringToGuidMap* index = server.*c.index;
    FakePropertySet set;
    ItemObject item({CLSID_StringHandler, c.clsid}, &set);
    // Both texts are already in the universal path form, so the same lookups serve the name, path
    // and URI cases.
    char before[] = "/before", after[] = "/after";
    // This write must succeed first, or there would be no "/before" entry for the failed write to
    // preserve.
    ASSERT_EQ(c.write(item, before), S_OK);
    set.failWrites = true;
    // The property set's own error has to come back unchanged through the string handler and the
    // naming handler.
    EXPECT_EQ(c.write(item, after), STG_E_MEDIUMFULL);
    EXPECT_EQ(IdsOf(index, "/before"), Ids{kItem});
    EXPECT_EQ(IdsOf(index, "/after"), Ids{});
  }
}

// Without a server the value is still stored and the write succeeds; without a string handler
// nothing can be stored and every method fails.
TEST_F(NamingHandlerTest, IndexIsBestEffortButTheStringHandlerIsRequired) {
  FakePropertySet set;
  {
    // No server is registered here. The three values go to three different properties, because
    // WriteName takes no property and uses PropID_Name, so none overwrites another.
    ItemObject item({CLSID_StringHandler, CLSID_Name, CLSID_FileName, CLSID_URIProperty}, &set);
    char name[] = "Report", path[] = "/data/a.txt", uri[] = "http://example.org/";
    EXPECT_EQ(item.Get<IName>()->WriteName(name), S_OK);
    EXPECT_EQ(item.Get<IFilename>()->WritePath(kProp, path), S_OK);
    EXPECT_EQ(item.Get<IURIProperty>()->WriteURI(kOtherProp, uri, 1), S_OK);
    EXPECT_EQ(set.Get(PropID_Name), StoredString(name));
    EXPECT_EQ(set.Get(kProp), StoredString(path));
    EXPECT_EQ(set.Get(kOtherProp), StoredString(uri));
  }

  // This object has the same id and property set but no string handler. The three interfaces are
  // still found, and it is their methods that fail.
  ItemObject bare({CLSID_Name, CLSID_FileName, CLSID_URIProperty}, &set);
  IName* name = bare.Get<IName>();
  IFilename* file = bare.Get<IFilename>();
  IURIProperty* uri = bare.Get<IURIProperty>();
  ASSERT_TRUE(name && file && uri);
  char text[] = "x";
  LPSTR out = nullptr;
  const std::pair<const char*, std::function<HRESULT()>> calls[] = {
      {"ReadName", [&] { return name->ReadName(&out); }},
      {"WriteName", [&] { return name->WriteName(text); }},
      {"ReadPath", [&] { return file->ReadPath(kProp, &out); }},
      {"WritePath", [&] { return file->WritePath(kProp, text); }},
      {"ReadURI", [&] { return uri->ReadURI(kProp, &out); }},
      {"WriteURI", [&] { return uri->WriteURI(kProp, text, 1); }},
  };
  for (const auto& [what, call] : calls) {
    SCOPED_TRACE(what);
    EXPECT_EQ(call(), E_UNEXPECTED);
    // out starts as NULL and is shared by the three read calls, so this also shows that no failed
    // read left a pointer behind.
    EXPECT_EQ(out, nullptr);
  }
  // The failed WritePath and WriteURI were both aimed at kProp, which must still hold the path
  // stored by the first object.
  EXPECT_EQ(set.Get(kProp), StoredString("/data/a.txt"));
}

}  // namespace
