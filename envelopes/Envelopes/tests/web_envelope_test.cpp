// The web envelope against the server object in this process: its stored values and their
// encodings, what it reports, where its folder lies, and what synchronising, moving, dropping and
// discarding leave on disk and in the index maps.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Common/PathText.h"
#include "envelopes/Envelopes/tests/web_envelope_fixture.h"
#include "platform/base/files.h"
#include "store/testing/aggregating_outer.h"

namespace envelopetest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST_F(WebEnvelopeTest, ValuesAreStoredInTheirEncodingsAndReadBack) {
  Web web = NewWeb();
  EXPECT_EQ(web->SetSourceUrl("/home/u/pages/a b"), S_OK);
  EXPECT_EQ(Text([&](char** out) { return web->GetSourceUrl(out); }), "file:///home/u/pages/a%20b");
  EXPECT_EQ(web->SetFolderPath("/home/u/pages"), S_OK);
  EXPECT_EQ(web->IsFolderPath("/home/u/pages"), S_OK);
  EXPECT_EQ(web->IsFolderPath("/home/u/Pages"), S_FALSE);
  EXPECT_EQ(web->IsFolderPath(nullptr), E_INVALIDARG);
  EXPECT_EQ(web->SetOverwriteOnSync(2), S_OK);  // only 1 sets it
  EXPECT_EQ(web->IsOverwriteOnSync(), S_FALSE);
  EXPECT_EQ(web->SetLinkOnly(2), S_OK);
  EXPECT_EQ(web->IsLinkOnly(), S_OK);
  EXPECT_EQ(web->SetCallerFlag(TRUE), S_OK);
  EXPECT_EQ(web->SetRootLookupURI("internal:ELSEWHERE"), S_OK);
  ExpectReport("unrecognized internal URI");
  ExpectReport("returning a non-Registry indirection");
  ExpectReport("couldn't resolve \"/home/u/pages/a b\"");
  ASSERT_EQ(web.Commit(), S_OK);

  EXPECT_EQ(Raw(web.id, PropID_WebSource), Stored("file:///home/u/pages/a%20b"));
  EXPECT_EQ(Raw(web.id, PropID_WebFolderUrl), Stored("file:///home/u/pages"));
  EXPECT_EQ(Raw(web.id, PropID_WebPageFile), Stored(""));
  EXPECT_EQ(Raw(web.id, PropID_WebRootLookup), Stored("internal:ELSEWHERE"));
  EXPECT_EQ(Raw(web.id, PropID_WebFolderName), "<absent>");
  EXPECT_EQ(Raw(web.id, PropID_WebTime), std::string(4, '\0'));
  for (const GUID& present : {PropID_WebLinkOnly, PropID_WebCallerFlag})
    EXPECT_EQ(Raw(web.id, present), "") << GuidToString(present);
  for (const GUID& absent :
       {PropID_WebOverwrite, PropID_WebDeleteFolder, PropID_WebReserved, PropID_WebSourcesDropped})
    EXPECT_EQ(Raw(web.id, absent), "<absent>") << GuidToString(absent);
  // With a root, the object is indexed under its root, not under its source.
  EXPECT_THAT(IdsOf(ArkID_URIToObjMap, "internal:ELSEWHERE"), ElementsAre(web.id));
  EXPECT_THAT(IdsOf(ArkID_URIToObjMap, "file:///home/u/pages/a%20b"), IsEmpty());

  // Read back by a new envelope after the server is started again.
  const GUID id = web.id;
  web = Web();
  Reopen();
  Web again = OpenWeb(id);
  EXPECT_EQ(Text([&](char** out) { return again->GetFolderPath(out); }), "file:///home/u/pages");
  EXPECT_EQ(Text([&](char** out) { return again->GetRootLookupURI(out); }), "internal:ELSEWHERE");
  EXPECT_EQ(again->IsLinkOnly(), S_OK);
  EXPECT_EQ(again->IsOverwriteOnSync(), S_FALSE);
  // Every switch off leaves no switch property.
  again->SetLinkOnly(FALSE);
  again->SetCallerFlag(FALSE);
  again->ClearRootLookupURI();
  ASSERT_EQ(again.Commit(), S_OK);
  for (const GUID& absent : {PropID_WebLinkOnly, PropID_WebCallerFlag, PropID_WebRootLookup})
    EXPECT_EQ(Raw(id, absent), "<absent>") << GuidToString(absent);
}

// The stored time is 32 bits; read as unsigned it lasts past 2038.
TEST_F(WebEnvelopeTest, TimeStampPast2038ReadsBackUnsigned) {
  Web web = NewWeb();
  const uint32_t in2050 = 2524608000u;  // 2050-01-01
  WriteProperty(web.id, PropID_WebTime, std::string(reinterpret_cast<const char*>(&in2050), 4));
  Web read = OpenWeb(web.id);
  LONG time = 0;
  ASSERT_EQ(read->GetTime(&time), S_OK);
  EXPECT_EQ(static_cast<uint32_t>(time), in2050);
  // Stored again unchanged.
  read->SetCallerFlag(TRUE);
  ASSERT_EQ(read.Commit(), S_OK);
  EXPECT_EQ(Raw(web.id, PropID_WebTime), std::string(reinterpret_cast<const char*>(&in2050), 4));
  EXPECT_EQ(read->GetTime(nullptr), E_INVALIDARG);
}

TEST_F(WebEnvelopeTest, ChangesOfTheSwitchesAreReportedAfterTheStore) {
  Web web = NewWeb();
  web->SetLinkOnly(TRUE);
  web->SetLinkOnly(FALSE);
  EXPECT_THAT(ChangesOf(web.id), IsEmpty());
  ASSERT_EQ(web.Commit(), S_OK);
  EXPECT_THAT(ChangesOf(web.id), ElementsAre(PropID_ManyChanged));

  host_.fired.clear();
  web->SetCallerFlag(TRUE);
  ASSERT_EQ(web.Commit(), S_OK);
  EXPECT_THAT(ChangesOf(web.id), ElementsAre(PropID_WebCallerFlag));

  // Other setters change values without a report; the same value again is no change.
  host_.fired.clear();
  web->SetSourceUrl("http://h/a");
  ASSERT_EQ(web.Commit(), S_OK);
  web->SetCallerFlag(TRUE);
  web->SetOverwriteOnSync(FALSE);
  ASSERT_EQ(web.Commit(), S_OK);
  EXPECT_THAT(ChangesOf(web.id), IsEmpty());

  // Deleting with the object is stored at once.
  Face<IWebFolderControl> control = web.As<IWebFolderControl>();
  ASSERT_FALSE(control.IsEmpty());
  EXPECT_EQ(control->SetDeleteWithObject(TRUE), S_OK);
  EXPECT_EQ(Raw(web.id, PropID_WebDeleteFolder), "");
  EXPECT_THAT(ChangesOf(web.id), ElementsAre(PropID_WebDeleteFolder));
}

TEST_F(WebEnvelopeTest, BindingRevertAndChangeEvents) {
  Web web = NewWeb();
  web->SetSourceUrl("http://h/stored");
  ASSERT_EQ(web.Commit(), S_OK);

  // An envelope aggregated into an object of the test's own that hands the rest to the item, so
  // that the test holds the envelope's own IPelPersist; bound as the object binds it.
  auto* outer = new storetest::AggregatingOuter(web.item);
  ASSERT_EQ(outer->Aggregate(CLSID_WebEnvelope), S_OK);
  // References to the outer object's interfaces are given back at once, or it would hold itself.
  auto own = [&](const IID& iid) {
    IUnknown* face = nullptr;
    EXPECT_EQ(outer->QueryInterface(iid, reinterpret_cast<void**>(&face)), S_OK);
    if (face) face->Release();
    return face;
  };
  auto* persist = static_cast<IPelPersist*>(own(IID_OF(IPelPersist)));
  auto* envelope = static_cast<IWebEnvelope*>(own(IID_OF(IWebEnvelope)));
  auto* events = static_cast<IObjectPropEvents*>(own(IID_OF(IObjectPropEvents)));
  auto* probe = static_cast<IKeepAlive*>(own(IID_OF(IKeepAlive)));
  ASSERT_TRUE(persist && envelope && events && probe && own(IID_OF(IWebFolderControl)));
  EXPECT_EQ(persist->SetObject(nullptr, GUID_NULL), PEL_E_NOTBOUND);
  Face<IPropertySet> set;
  ASSERT_EQ(web.item->GetPropertySet(&set.p), S_OK);
  ASSERT_EQ(persist->SetObject(set, web.id), S_OK);
  EXPECT_EQ(Text([&](char** out) { return envelope->GetSourceUrl(out); }), "http://h/stored");
  EXPECT_EQ(probe->Ping(), S_OK);

  // Revert discards a change; so does the report of a change of this object, not of another.
  envelope->SetSourceUrl("http://h/changed");
  EXPECT_EQ(persist->Revert(), S_OK);
  EXPECT_EQ(Text([&](char** out) { return envelope->GetSourceUrl(out); }), "http://h/stored");
  envelope->SetSourceUrl("http://h/changed");
  EXPECT_EQ(events->OnPropChange(NewObject(), PropID_WebSource), S_OK);
  EXPECT_EQ(Text([&](char** out) { return envelope->GetSourceUrl(out); }), "http://h/changed");
  EXPECT_EQ(events->OnPropChange(web.id, PropID_WebSource), S_OK);
  EXPECT_EQ(Text([&](char** out) { return envelope->GetSourceUrl(out); }), "http://h/stored");
  // Bound to the same object again: nothing is read again, the change stays.
  envelope->SetSourceUrl("http://h/kept");
  EXPECT_EQ(persist->SetObject(set, web.id), S_OK);
  EXPECT_EQ(Text([&](char** out) { return envelope->GetSourceUrl(out); }), "http://h/kept");
  outer->Release();
}

TEST_F(WebEnvelopeTest, FoldersAreNamedUniquelyUnderTheRoot) {
  ASSERT_TRUE(CreateDirectories(Clips() + "/News"));
  Put(Clips() + "/News-1", "taken");
  Web news = NewWeb("News");
  news->SetRootLookupURI("internal:WEBCLIP_ROOTURI");
  // Asking where the folder is chooses nothing and makes nothing.
  IndexURI(news);
  EXPECT_THAT(Listing(Clips()), ElementsAre("News-1", "News/"));
  EXPECT_EQ(Folder(news), Clips() + "/News-2");
  ASSERT_EQ(news.Commit(), S_OK);
  EXPECT_EQ(Raw(news.id, PropID_WebFolderName), Stored("News-2"));

  // A name made of the time when the object has none: "Tamsel-" and the date, made valid.
  Web unnamed = NewWeb();
  unnamed->SetRootLookupURI("internal:WEBCLIP_ROOTURI");
  const std::string folder = Folder(unnamed);
  EXPECT_EQ(folder.rfind(Clips() + "/Tamsel-", 0), 0u) << folder;
  EXPECT_EQ(folder.find_first_of(":.", Clips().size()), std::string::npos) << folder;

  // Without a root: the private folder in the database folder.
  Web plain = NewWeb("Plain");
  EXPECT_EQ(Folder(plain), home() + "/database/X" + GuidToString(plain.id));
  // A root whose value is no absolute path is no folder: the private folder again.
  SetRegistryValue("HKEY_CURRENT_USER:Software\\Test", "Share", "\\\\server\\share");
  plain->SetRootLookupURI("registry://HKEY_CURRENT_USER/Software/Test/Share");
  ExpectReport("returning a non-Registry indirection");
  EXPECT_EQ(Folder(plain), home() + "/database/X" + GuidToString(plain.id));
}

TEST_F(WebEnvelopeTest, OldRootsAreUpgradedAndStoredAtOnce) {
  SetRegistryValue("HKEY_LOCAL_MACHINE:Software\\Orvale\\AppInstall\\Docs", "Help",
                   home() + "/help");
  Web web = NewWeb("Manual");
  web->SetRootLookupURI("registry://HKEY_LOCAL_MACHINE/Software/Orvale/AppInstall/Docs/Help");
  ExpectReport("WebEnvelope::UpgradeRootLookupURI: changed");
  // The index of an envelope whose folder is not made yet is looked for under the root.
  ExpectReport("couldn't resolve");
  EXPECT_EQ(Text([&](char** out) { return web->GetRootLookupURI(out); }),
            "internal:APPINSTALL/Docs/Help");
  EXPECT_EQ(Raw(web.id, PropID_WebRootLookup), Stored("internal:APPINSTALL/Docs/Help"));
  EXPECT_EQ(Folder(web), home() + "/help/Manual");
}

// A stored folder name is used only as one plain entry of the root: one that would lead out of it
// is refused, and dropping the copy deletes nothing.
TEST_F(WebEnvelopeTest, StoredFolderNameThatEscapesTheRootIsRefusedAndNothingIsDeleted) {
  Put(home() + "/precious/file.txt", "keep");
  ASSERT_TRUE(CreateDirectories(Clips()));
  ASSERT_EQ(symlink((home() + "/precious").c_str(), (Clips() + "/link").c_str()), 0);
  ExpectReport("refused the folder name");
  for (const char* stored : {"..", "../precious", "link", "a\nb"}) {
    Web web = NewWeb();
    web->SetRootLookupURI("internal:WEBCLIP_ROOTURI");
    ASSERT_EQ(web.Commit(), S_OK);
    WriteProperty(web.id, PropID_WebFolderName, Stored(stored));
    Web read = OpenWeb(web.id);
    EXPECT_EQ(Folder(read), "") << stored;
    Face<IWebFolderControl> control = read.As<IWebFolderControl>();
    control->SetDeleteWithObject(TRUE);
    EXPECT_EQ(control->DiscardFolder(), S_OK);
    EXPECT_EQ(control->DropLocalCopy(), S_OK);
    EXPECT_EQ(read.Commit(), S_OK);
    EXPECT_EQ(Read(home() + "/precious/file.txt"), "keep") << stored;
    EXPECT_TRUE(IsDirectory(Clips())) << stored;
  }
  // A stored page file that is no plain name is not used either.
  Web web = CapturedWeb("Paged", "http://h/p");
  WriteProperty(web.id, PropID_WebPageFile, Stored("../../precious/file.txt"));
  ExpectReport("refused the page file");
  EXPECT_EQ(IndexURI(OpenWeb(web.id)), PathText::ToUrl(Clips() + "/Paged/index.htm"));
}

// A root lookup URI from stored data may name any folder, and the envelope creates and deletes
// folders under its root: a root is used only when it lies in the clippings folder or in a folder
// of installed documents, links and ".." resolved. Any other root gets a failure, and nothing under
// it is made or deleted.
TEST_F(WebEnvelopeTest, ARootOutsideTheClippingsAndInstalledDocumentsIsRefusedAndNothingDeleted) {
  Put(home() + "/precious/Documents/file.txt", "keep");
  ASSERT_TRUE(CreateDirectories(Clips()));
  ASSERT_EQ(symlink((home() + "/precious").c_str(), (Clips() + "/link").c_str()), 0);
  SetRegistryValue("HKEY_CURRENT_USER:Software\\Test", "Elsewhere", home() + "/precious");
  SetRegistryValue("HKEY_LOCAL_MACHINE:Software\\Orvale\\AppInstall\\Docs", "Help",
                   home() + "/help");
  ExpectReport("refused the root");
  ExpectReport("returning a non-Registry indirection");
  const std::vector<std::string> crafted = {
      PathText::ToUrl(home() + "/precious"), "file://" + Clips() + "/../precious",
      PathText::ToUrl(Clips() + "/link"), "registry://HKEY_CURRENT_USER/Software/Test/Elsewhere"};
  for (const std::string& root : crafted) {
    Web web = NewWeb();
    ASSERT_EQ(web.Commit(), S_OK);
    WriteProperty(web.id, PropID_WebRootLookup, Stored(root));
    WriteProperty(web.id, PropID_WebFolderName, Stored("Documents"));
    WriteProperty(web.id, PropID_WebDeleteFolder, "");
    Web read = OpenWeb(web.id);
    EXPECT_EQ(Folder(read),
              "<failed " + std::to_string(static_cast<unsigned long>(E_ACCESSDENIED)) + ">")
        << root;
    Face<IWebFolderControl> control = read.As<IWebFolderControl>();
    EXPECT_EQ(control->DiscardFolder(), E_ACCESSDENIED) << root;
    EXPECT_EQ(control->DropLocalCopy(), E_ACCESSDENIED) << root;
    EXPECT_EQ(read->IsLinkOnly(), S_FALSE) << root;
    EXPECT_EQ(read.Commit(), S_OK);
    EXPECT_EQ(Read(home() + "/precious/Documents/file.txt"), "keep") << root;
  }
  // Set by a caller: refused, the root stays as it was.
  Web web = NewWeb("Kept");
  EXPECT_EQ(web->SetRootLookupURI(PathText::ToUrl(home() + "/precious").c_str()), E_ACCESSDENIED);
  EXPECT_EQ(Text([&](char** out) { return web->GetRootLookupURI(out); }), "");
  // Below the clippings folder, and in a folder of installed documents: used.
  EXPECT_EQ(web->SetRootLookupURI(PathText::ToUrl(Clips() + "/Sub").c_str()), S_OK);
  EXPECT_EQ(Folder(web), Clips() + "/Sub/Kept");
  EXPECT_EQ(web->SetRootLookupURI("internal:APPINSTALL/Docs/Help"), S_OK);
  EXPECT_EQ(Folder(web), home() + "/help/Kept");
}

// A folder named for an envelope was not part of its change: the name was never stored, so the
// next envelope of the object took "News-1" beside the folder, and a revert left the folder.
TEST_F(WebEnvelopeTest, AFolderNamedForAnEnvelopeIsStoredWithItOrGoesWithItsRevert) {
  ExpectReport("couldn't resolve");
  GUID id = GUID_NULL;
  {
    Web news = NewWeb("News");
    news->SetRootLookupURI("internal:WEBCLIP_ROOTURI");
    ASSERT_EQ(news.Commit(), S_OK);
    id = news.id;
  }
  {
    Web read = OpenWeb(id);
    EXPECT_EQ(Folder(read), Clips() + "/News");
    EXPECT_TRUE(IsDirectory(Clips() + "/News"));
    RevertEnvelope(read);
    EXPECT_FALSE(ClippingFolders::EntryExists(Clips() + "/News"));
  }
  // Released without a commit of the caller's: the object's own commit stores the name.
  EXPECT_EQ(Folder(OpenWeb(id)), Clips() + "/News");
  EXPECT_EQ(Raw(id, PropID_WebFolderName), Stored("News"));
  EXPECT_EQ(Folder(OpenWeb(id)), Clips() + "/News");
  EXPECT_THAT(Listing(Clips()), ElementsAre("News/"));
}

TEST_F(WebEnvelopeTest, SyncFromALocalFolderReplacesTheCopyWhenAllowed) {
  Put(home() + "/site/index.html", "one");
  Put(home() + "/site/img/a.gif", "gif");
  Web web = NewWeb("Site");
  web->SetSourceUrl((home() + "/site").c_str());
  web->SetLinkOnly(FALSE);
  web->SetOverwriteOnSync(FALSE);
  ASSERT_EQ(web->SyncWithSource(), S_OK);
  const std::string folder = Folder(web);
  EXPECT_THAT(Listing(folder), ElementsAre("img/", "img/a.gif", "index.html"));
  LONG stamped = 0;
  web->GetTime(&stamped);
  EXPECT_NE(stamped, 0);
  EXPECT_EQ(IndexURI(web), PathText::ToUrl(folder + "/index.html"));
  // Not empty, no overwrite: refused, nothing touched.
  Put(home() + "/site/index.html", "two");
  EXPECT_EQ(web->SyncWithSource(), PEL_E_NOTEMPTY);
  EXPECT_EQ(Read(folder + "/index.html"), "one");
  // With overwrite: the copy is replaced whole.
  ASSERT_TRUE(std::filesystem::remove_all(home() + "/site/img"));
  web->SetOverwriteOnSync(TRUE);
  EXPECT_EQ(web->SyncWithSource(), S_OK);
  EXPECT_THAT(Listing(folder), ElementsAre("index.html"));
  EXPECT_EQ(Read(folder + "/index.html"), "two");
  // A source that is gone.
  web->SetSourceUrl((home() + "/gone").c_str());
  EXPECT_EQ(web->SyncWithSource(), STG_E_PATHNOTFOUND);
  EXPECT_THAT(Listing(folder), ElementsAre("index.html"));
}

// A source that is the copy, lies in it or holds it is refused; a copy that fails keeps the old
// copy; nothing is left beside the folder.
TEST_F(WebEnvelopeTest, SyncRefusesOverlappingSourcesAndKeepsTheOldCopyWhenTheCopyFails) {
  Web web = NewWeb("Mine");
  web->SetLinkOnly(FALSE);
  web->SetOverwriteOnSync(TRUE);
  const std::string folder = Folder(web);
  Put(folder + "/index.htm", "old");
  Put(folder + "/inner/x.htm", "x");
  ExpectReport("WebEnvelope::SyncWithSource: refused to copy");
  for (const std::string& source : {folder, folder + "/inner", home() + "/database"}) {
    web->SetSourceUrl(source.c_str());
    EXPECT_EQ(web->SyncWithSource(), E_INVALIDARG) << source;
  }
  Put(home() + "/afile", "not a folder");
  web->SetSourceUrl((home() + "/afile").c_str());
  ExpectReport("CException caught");
  EXPECT_EQ(web->SyncWithSource(), E_FAIL);
  EXPECT_THAT(Listing(folder), ElementsAre("index.htm", "inner/", "inner/x.htm"));
  EXPECT_EQ(Read(folder + "/index.htm"), "old");
  EXPECT_THAT(Listing(home() + "/database"), ::testing::Contains("X" + GuidToString(web.id) + "/"));
  for (const std::string& entry : Listing(home() + "/database"))
    EXPECT_EQ(entry.find(".sync~"), std::string::npos) << entry;
}

TEST_F(WebEnvelopeTest, SyncOfAWebPageNeverDownloads) {
  Web web = NewWeb("Remote");
  web->SetSourceUrl("http://127.0.0.1:1/never");
  web->SetLinkOnly(FALSE);
  web->SetOverwriteOnSync(FALSE);
  EXPECT_EQ(web->SyncWithSource(), S_OK);
  Put(Folder(web) + "/index.htm", "kept");
  EXPECT_EQ(web->SyncWithSource(), PEL_E_NOTEMPTY);
  web->SetOverwriteOnSync(TRUE);
  EXPECT_EQ(web->SyncWithSource(), S_OK);
  EXPECT_EQ(Read(Folder(web) + "/index.htm"), "kept");
  // Link-only: the folder goes, once that is stored.
  web->SetLinkOnly(TRUE);
  EXPECT_EQ(web->SyncWithSource(), S_FALSE);
  EXPECT_TRUE(IsDirectory(home() + "/database/X" + GuidToString(web.id)));
  ASSERT_EQ(web.Commit(), S_OK);
  EXPECT_FALSE(IsDirectory(home() + "/database/X" + GuidToString(web.id)));
}

// Roots of installed documents, as the moves below name them.
constexpr char kInstalledTest[] = "HKEY_LOCAL_MACHINE:Software\\Orvale\\AppInstall\\Test";

// A new root takes the folder's contents at once; the old folder goes with the store, and stays
// when the change is reverted.
TEST_F(WebEnvelopeTest, MovingToANewRootKeepsTheOnlyCopyUntilTheChangeIsStored) {
  Web web = CapturedWeb("Moved", "http://h/p");
  const std::string old = Clips() + "/Moved";
  ASSERT_THAT(Listing(old), ElementsAre("index.htm"));
  ASSERT_THAT(IdsOf(ArkID_UNCToObjMap, old + "/index.htm"), ElementsAre(web.id));
  SetRegistryValue(kInstalledTest, "Other", home() + "/Other");

  // Reverted: the new copy goes, the old folder is the copy again.
  EXPECT_EQ(web->SetRootLookupURI("internal:APPINSTALL/Test/Other"), S_OK);
  EXPECT_THAT(Listing(home() + "/Other"), ElementsAre("Moved/", "Moved/index.htm"));
  RevertEnvelope(web);
  EXPECT_THAT(Listing(home() + "/Other"), IsEmpty());
  EXPECT_EQ(Folder(web), old);

  // A root that cannot take the folder: the root stays as it was and so does the only copy.
  Put(home() + "/AFile", "no folder");
  SetRegistryValue(kInstalledTest, "Blocked", home() + "/AFile");
  ExpectReport("CException caught");
  EXPECT_EQ(web->SetRootLookupURI("internal:APPINSTALL/Test/Blocked"), E_FAIL);
  EXPECT_EQ(Text([&](char** out) { return web->GetRootLookupURI(out); }),
            "internal:WEBCLIP_ROOTURI");
  ASSERT_EQ(web.Commit(), S_OK);
  EXPECT_THAT(Listing(old), ElementsAre("index.htm"));

  // Stored: the old folder goes, the index follows.
  EXPECT_EQ(web->SetRootLookupURI("internal:APPINSTALL/Test/Other"), S_OK);
  EXPECT_THAT(Listing(old), ElementsAre("index.htm"));
  ASSERT_EQ(web.Commit(), S_OK);
  EXPECT_FALSE(ClippingFolders::EntryExists(old));
  EXPECT_EQ(Folder(web), home() + "/Other/Moved");
  EXPECT_THAT(IdsOf(ArkID_UNCToObjMap, home() + "/Other/Moved/index.htm"), ElementsAre(web.id));
  EXPECT_THAT(IdsOf(ArkID_UNCToObjMap, old + "/index.htm"), IsEmpty());

  // Another name of the same root folder: nothing moves, nothing goes.
  SetRegistryValue(kInstalledTest, "Same", home() + "/Other/");
  EXPECT_EQ(web->SetRootLookupURI("internal:APPINSTALL/Test/Same"), S_OK);
  ASSERT_EQ(web.Commit(), S_OK);
  EXPECT_THAT(Listing(home() + "/Other"), ElementsAre("Moved/", "Moved/index.htm"));

  // A root where the name is taken: the folder gets a name of its own there.
  Put(Clips() + "/Moved/other.htm", "someone else's");
  EXPECT_EQ(web->SetRootLookupURI("internal:WEBCLIP_ROOTURI"), S_OK);
  ASSERT_EQ(web.Commit(), S_OK);
  EXPECT_THAT(Listing(Clips()),
              ElementsAre("Moved-1/", "Moved-1/index.htm", "Moved/", "Moved/other.htm"));
  EXPECT_THAT(Listing(home() + "/Other"), IsEmpty());
}

TEST_F(WebEnvelopeTest, DroppingTheLocalCopyLeavesTheFolderUntilStored) {
  Web web = CapturedWeb("Dropped", "http://h/p");
  const std::string folder = Clips() + "/Dropped";
  EXPECT_THAT(IdsOf(ArkID_ClippingTable, "isClipping"), ElementsAre(web.id));
  Face<IWebFolderControl> control = web.As<IWebFolderControl>();

  // Reverted: nothing happened.
  EXPECT_EQ(control->DropLocalCopy(), S_OK);
  EXPECT_TRUE(IsDirectory(folder));
  RevertEnvelope(web);
  EXPECT_EQ(web->IsLinkOnly(), S_FALSE);
  EXPECT_TRUE(IsDirectory(folder));

  EXPECT_EQ(control->DropLocalCopy(), S_OK);
  EXPECT_EQ(web->IsLinkOnly(), S_OK);
  EXPECT_EQ(Text([&](char** out) { return web->GetRootLookupURI(out); }), "");
  EXPECT_TRUE(IsDirectory(folder));
  ASSERT_EQ(web.Commit(), S_OK);
  EXPECT_FALSE(ClippingFolders::EntryExists(folder));
  EXPECT_EQ(IndexURI(web), "http://h/p");
  EXPECT_THAT(IdsOf(ArkID_UNCToObjMap, folder + "/index.htm"), IsEmpty());
  EXPECT_THAT(IdsOf(ArkID_ClippingTable, "isClipping"), IsEmpty());
  EXPECT_EQ(Text([&](char** out) { return web->GetBaseURI(out); }), "http://h/p");
}

TEST_F(WebEnvelopeTest, TheFolderIsDiscardedWithTheObjectOnlyWhenMarked) {
  Web kept = CapturedWeb("Kept", "http://h/p");
  EXPECT_EQ(kept.As<IWebFolderControl>()->DiscardFolder(), S_OK);
  EXPECT_TRUE(IsDirectory(Clips() + "/Kept"));
  Web gone = CapturedWeb("Gone", "http://h/p");
  gone.As<IWebFolderControl>()->SetDeleteWithObject(TRUE);
  // As the orphanage finds it: a new item on the stored object.
  Web purged = OpenWeb(gone.id);
  EXPECT_EQ(purged.As<IWebFolderControl>()->DiscardFolder(), S_OK);
  EXPECT_FALSE(ClippingFolders::EntryExists(Clips() + "/Gone"));
  EXPECT_TRUE(IsDirectory(Clips() + "/Kept"));
}

TEST_F(WebEnvelopeTest, TheWrappedFolderMapFollowsSetFolderPath) {
  Web web = NewWeb();
  web->SetFolderPath("/home/u/a");
  ASSERT_EQ(web.Commit(), S_OK);
  EXPECT_THAT(IdsOf(ArkID_WebsWrapped, "file:///home/u/a"), ElementsAre(web.id));
  // Two changes before a store: the stored entry moves to the last.
  web->SetFolderPath("/home/u/b");
  web->SetFolderPath("/home/u/c");
  ASSERT_EQ(web.Commit(), S_OK);
  EXPECT_THAT(NamesOf(ArkID_WebsWrapped, web.id), ElementsAre("file:///home/u/c"));
  // A store without a change of folder leaves the map alone.
  Index(ArkID_WebsWrapped)->Map("file:///extra", web.id);
  web->SetSourceUrl("http://h/x");
  ASSERT_EQ(web.Commit(), S_OK);
  EXPECT_THAT(NamesOf(ArkID_WebsWrapped, web.id), ElementsAre("file:///extra", "file:///home/u/c"));
  web->SetFolderPath("");
  ASSERT_EQ(web.Commit(), S_OK);
  EXPECT_THAT(NamesOf(ArkID_WebsWrapped, web.id), ElementsAre("file:///extra"));
}

// The maps are written with the envelope's store: what a map drops on a revert is only what was
// never written.
TEST_F(WebEnvelopeTest, IndexMapsAreCommittedWithTheEnvelope) {
  Web web = CapturedWeb("Committed", "http://h/p");
  web->SetFolderPath("/home/u/committed");
  ASSERT_EQ(web.Commit(), S_OK);
  for (const GUID& map : {ArkID_UNCToObjMap, ArkID_WebsWrapped, ArkID_ClippingTable}) {
    Face<IPelPersist> persist;
    ASSERT_EQ(Index(map)->QueryInterface(IID_OF(IPelPersist), reinterpret_cast<void**>(&persist.p)),
              S_OK);
    EXPECT_EQ(persist->Revert(), S_OK);
  }
  EXPECT_THAT(IdsOf(ArkID_UNCToObjMap, Clips() + "/Committed/index.htm"), ElementsAre(web.id));
  EXPECT_THAT(IdsOf(ArkID_WebsWrapped, "file:///home/u/committed"), ElementsAre(web.id));
  EXPECT_THAT(IdsOf(ArkID_ClippingTable, "isClipping"), ElementsAre(web.id));
  // Stored again: still one entry in the clipping table.
  web->StampTime();
  ASSERT_EQ(web.Commit(), S_OK);
  EXPECT_THAT(NamesOf(ArkID_ClippingTable, web.id), ElementsAre("isClipping"));
}

}  // namespace
}  // namespace envelopetest
