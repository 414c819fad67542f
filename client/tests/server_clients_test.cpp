// The client library with the server program: the stock tree on a fresh database, client
// processes that find or make the same thing at once, and a dropped folder tree imported into a
// category.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "Common/COM/HandlerClasses.h"
#include "client/AccessRights.h"
#include "client/DataHandling/DataImport.h"
#include "client/DataHandling/TransferBytes.h"
#include "client/PelServices.h"
#include "client/StockIds.h"
#include "client/Stringer.h"
#include "curator/server/tests/server_process_fixture.h"
#include "envelopes/interfaces/Envelopes.h"
#include "platform/base/files.h"
#include "platform/ui/clipboard_formats.h"
#include "platform/ui/memory_data_object.h"
#include "store/interfaces/StringToGuidMap.h"
#include "testsupport/populate_database.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Runs the client library against a separately running server and reads the outcome back through
// category enumerators. SetUp makes a database and fills it from the installed libraries plus a
// fake one, and each test then builds the stock tree before anything else, because the later steps
// look up categories by their stock ids. Results are compared as text lines or id lists from
// Snapshot, Members and Subcategories, which go through the shared services_ member. AskTwice adds
// two child processes as rival clients. TearDown must shut the server down and drop services_
// before the base class ends its own set-up.
class ServerClientsTest : public servertest::CuratorServerTest {
 protected:
  void SetUp() override {
    CuratorServerTest::SetUp();
    MakeDatabase();
    const std::string fake = tamsel::testing::Canonical(FAKE_ENVELOPES_PATH);
    // The fake library registers its classes itself, and its path then joins the list that fills
    // the database. A failed ASSERT in SetUp skips the test body, but TearDown still runs.
    ASSERT_EQ(tamsel::testing::CallEntryPoint(fake, "DllRegisterServer"), S_OK);
    // The stock tree test expects these two classes as the handlers of the Category tree and of
    // Visible Objects.
    MarkHandlerClass(CLSID_UiArkHandler);
    MarkHandlerClass(CLSID_RemovedItemHandler);
    std::vector<std::string> libraries = tamsel::testing::InstalledLibraries();
    libraries.push_back(fake);
    ASSERT_TRUE(tamsel::testing::PopulateDatabase(libraries).ok);
  }
  void TearDown() override {
    // The server is shut down while services_ can still reach it. The pointer is scoped to the if
    // statement, so it is gone before services_ is replaced, and without a server the step is
    // skipped.
    if (Face<ICurator> server = services_.GetCurator(); server.p) ForceShutdown(server.p);
    services_ = PelServices();  // nothing of the server is held past the runtime's end
    CuratorServerTest::TearDown();
  }

  // Takes over the caller's reference: the enumerator is released here, so the caller must neither
  // release it nor use it again. A null enumerator gives an empty list, and a failing GetNext ends
  // the list with what was read so far.
  static std::vector<GUID> Drain(IObjectEnum* ids) {
    std::vector<GUID> out;
    GUID id{};
    while (ids && ids->HasMore() == S_OK && SUCCEEDED(ids->GetNext(&id))) out.push_back(id);
    if (ids) ids->Release();
    return out;
  }
  // Everything the stock tree holds that a second run must leave as it is.
  std::vector<std::string> Snapshot() {
    // Gives ten lines, nine for the categories and one for the version. A line holds the id and
    // name, then the parents, handlers and rights where there are any, so one text comparison
    // covers them all.
    std::vector<std::string> lines;
    // The order of this list is the order in which the stock tree test expects the lines.
    for (const GUID& id :
         {ArkID_User, ArkID_UserProfiles, ArkID_VisibleObjects, ArkID_CategoryTree, ArkID_Favorites,
          ArkID_RemovedItems, ArkID_MyNewClips, ArkID_BitBucket, ArkID_Version}) {
      Interface<ICategory> category = services_.GetCategory(id);
      if (category.IsEmpty()) {
        // A category that is absent still gets a line, so the lines after it keep their places in
        // the comparison.
        lines.push_back(GuidToString(id) + " missing");
        continue;
      }
      std::string line = GuidToString(id) + " " + PelServices::GetCategoryName(category);
      IObjectEnum* ids = nullptr;
      if (SUCCEEDED(category->ListParentSet(&ids)))
        for (const GUID& parent : Drain(ids)) line += " parent " + GuidToString(parent);
      // Drain has released the first enumerator, so the old pointer must not be left for the
      // second listing to pick up.
      ids = nullptr;
      if (SUCCEEDED(category->ListHandlers(&ids)))
        for (const GUID& handler : Drain(ids)) line += " handler " + GuidToString(handler);
      AccessRights rights(id);
      // Categories without stored rights get no "rights" part, which lets the comparison tell
      // "none" from a value of 0.
      if (rights.HasRights())
        line += " rights " + GuidToString(rights.Rights().ownerID) + " " +
                std::to_string(rights.Rights().rights);
      lines.push_back(line);
    }
    lines.push_back("version " + Stringer(ArkID_Version).Read(PropID_Version));
    return lines;
  }

  // Two client processes asked for the same thing at once; both answers.
  std::vector<std::string> AskTwice(const std::vector<std::string>& args) {
    // Both processes are started before either is told to go. Sending "go" inside the first loop
    // could let one client finish before the other had even begun, and nothing would then be asked
    // at once.
    std::vector<std::unique_ptr<tamsel::testing::ChildProcess>> clients;
    for (int i = 0; i < 2; ++i)
      clients.push_back(std::make_unique<tamsel::testing::ChildProcess>(CLIENT_PROCESS_PATH, args));
    for (auto& client : clients) EXPECT_TRUE(client->Send("go"));
    std::vector<std::string> answers;
    // The answers keep the order in which the clients were started. A client that gives no line is
    // recorded as "no answer", and a non-zero exit code fails the test even if a line came.
    for (auto& client : clients) {
      answers.push_back(client->ReadLine(60000).value_or("no answer"));
      EXPECT_EQ(client->WaitExitCode(), 0);
    }
    return answers;
  }
  // A missing category and a failed listing both give an empty list, so callers that expect
  // members check the size.
  std::vector<GUID> Members(const GUID& category) {
    Interface<ICategory> found = services_.GetCategory(category);
    IObjectEnum* ids = nullptr;
    if (found.IsEmpty() || FAILED(found->ListDecreed(&ids))) return {};
    return Drain(ids);
  }
  // This enumerator hands out category pointers instead of ids, so the id is read from each one
  // before its reference is released.
  std::vector<GUID> Subcategories(const GUID& category) {
    Interface<ICategory> found = services_.GetCategory(category);
    std::vector<GUID> ids;
    ICategoryEnum* subcats = nullptr;
    if (found.IsEmpty() || FAILED(found->ListSubcats(&subcats))) return ids;
    while (subcats->HasMore() == S_OK) {
      ICategory* next = nullptr;
      GUID id = GUID_NULL;
      if (SUCCEEDED(subcats->GetNext(&next)) && next) {
        next->GetID(&id);
        next->Release();
        ids.push_back(id);
      }
    }
    subcats->Release();
    return ids;
  }

  PelServices services_;
};

TEST_F(ServerClientsTest, StockTreeOnAFreshDatabaseIsMadeOnceAndASecondRunChangesNothing) {
  ASSERT_TRUE(services_.CreateStockUserTree());
  const std::vector<std::string> made = Snapshot();
  // The text shared by the three categories that have rights; the decimal value is appended to it.
  const std::string stock = " rights " + GuidToString(OwnerID_Stock) + " ";
  // Snapshot prints rights in decimal: 16, 118 and 32 are 0x10, 0x76 and 0x20.
  EXPECT_THAT(
      made, ElementsAre(
                GuidToString(ArkID_User) + " User parent " + GuidToString(ArkID_Root),
                GuidToString(ArkID_UserProfiles) + " User Profiles parent " +
                    GuidToString(ArkID_User) + " handler " + GuidToString(CLSID_StringToGuidMap),
                GuidToString(ArkID_VisibleObjects) + " Visible Objects parent " +
                    GuidToString(ArkID_User) + " handler " + GuidToString(CLSID_RemovedItemHandler),
                GuidToString(ArkID_CategoryTree) + " The Category tree parent " +
                    GuidToString(ArkID_VisibleObjects) + " handler " +
                    GuidToString(CLSID_UiArkHandler) + stock + "16",
                GuidToString(ArkID_Favorites) + " Favorites parent " +
                    GuidToString(ArkID_CategoryTree) + stock + "118",
                GuidToString(ArkID_RemovedItems) + " Removed Items parent " +
                    GuidToString(ArkID_CategoryTree) + stock + "32",
                GuidToString(ArkID_MyNewClips) + " My New Clips parent " +
                    GuidToString(ArkID_CategoryTree),
                GuidToString(ArkID_BitBucket) + " Bit Bucket parent " + GuidToString(ArkID_Root),
                GuidToString(ArkID_Version) + " Version parent " + GuidToString(ArkID_Root),
                "version 2.0"));
  // A new PelServices makes the second run, so it has to find the tree on the server and cannot
  // lean on anything held in services_.
  ASSERT_TRUE(PelServices().CreateStockUserTree());
  EXPECT_THAT(Snapshot(), ElementsAreArray(made));
}

TEST_F(ServerClientsTest, ClientsAskingAtOnceGetOneProfileOneFileObjectAndOneWeb) {
  ASSERT_TRUE(services_.CreateStockUserTree());
  const std::vector<std::string> profiles = AskTwice({"profile"});
  // Two failed requests could both answer with the null id and still be equal, so that id is ruled
  // out first.
  EXPECT_NE(profiles[0], GuidToString(GUID_NULL));
  EXPECT_EQ(profiles[0], profiles[1]);
  std::vector<GUID> users = Subcategories(ArkID_UserProfiles);
  // Equal answers alone do not show that a single profile was made, so the server's own list is
  // counted too. The check is fatal because users[0] is read next.
  ASSERT_EQ(users.size(), 1u);
  EXPECT_EQ(GuidToString(users[0]), profiles[0]);

  const std::vector<std::string> files = AskTwice({"file", home() + "/notes.txt"});
  EXPECT_NE(files[0], GuidToString(GUID_NULL));
  EXPECT_EQ(files[0], files[1]);
  // A second object for the same path would show up here as a second member.
  EXPECT_EQ(Members(ArkID_FileEnvelope).size(), 1u);

  const std::vector<std::string> webs = AskTwice({"web", "http://example.org/shared"});
  EXPECT_NE(webs[0], GuidToString(GUID_NULL));
  EXPECT_EQ(webs[0], webs[1]);
  EXPECT_EQ(Members(ArkID_WebEnvelope).size(), 1u);
}

// A folder tree dropped on a category of the server program: every file once (a loop through a
// link, a second link to a file), a FIFO left out (no regular file), an Internet shortcut and a
// desktop web link as web objects of their URLs, a text file as a web object of its file; the
// same tree again finds the same objects; an identifier bag's category becomes a subcategory.
TEST_F(ServerClientsTest, ADroppedFolderTreeMakesEachObjectOnceAndADropAgainReusesThem) {
  ASSERT_TRUE(services_.CreateStockUserTree());
  const std::string tree = home() + "/tree";
  ASSERT_TRUE(CreateDirectories(tree + "/sub"));
  ASSERT_TRUE(WriteFileAtomically(tree + "/a.bin", "a", 0644));
  // The import is expected to name this object by the text in the file, "notes about b", while the
  // .bin files keep their file names.
  ASSERT_TRUE(WriteFileAtomically(tree + "/b.txt", "notes about b", 0644));
  ASSERT_TRUE(WriteFileAtomically(tree + "/page.url", "[InternetShortcut]\nURL=http://h/page\n"));
  ASSERT_TRUE(
      WriteFileAtomically(tree + "/web.desktop", "[Desktop Entry]\nType=Link\nURL=https://w/\n"));
  ASSERT_TRUE(WriteFileAtomically(tree + "/sub/c.bin", "c", 0644));
  ASSERT_EQ(mkfifo((tree + "/fifo").c_str(), 0600), 0);
  // Following this link leads back to the top of the tree, so a walk that did not notice it would
  // never end.
  ASSERT_EQ(symlink(tree.c_str(), (tree + "/sub/up").c_str()), 0);
  // A second path to c.bin. Of the eight things put in the tree besides the folder "sub", the FIFO
  // and the two links add no object, which leaves five.
  ASSERT_EQ(symlink((tree + "/sub/c.bin").c_str(), (tree + "/c link").c_str()), 0);
  Interface<ICategory> target = services_.CreateCategory(GUID_NULL, ArkID_MyNewClips, "Imported");
  ASSERT_FALSE(target.IsEmpty());
  GUID targetId = GUID_NULL;
  // The category was asked for with GUID_NULL, so its id is not known beforehand and has to be
  // read back.
  target->GetID(&targetId);

  auto dropTree = [&] {
    // A new import for each drop means that objects found again on the second drop come from the
    // server and not from the importer's memory.
    DataImport import;
    import.showProgress = false;
    import.folderOptions.ask = false;
    import.folderOptions.mode = DataImport::kWithSubfolders;
    Face<IDataObject> data;
    data.p = MemoryDataObject::Make({{CF_HDROP, DropFilesBytes({tree})}});
    // The objects are made first and filed afterwards, since AddImportedTo works on what
    // MakeObjects has gathered.
    EXPECT_EQ(import.MakeObjects(data.p), S_OK);
    EXPECT_EQ(import.AddImportedTo(target.p, true), S_OK);
    std::vector<std::string> made;
    for (const DataEntry& entry : import.Entries()) {
      ObjectFace object(entry.id);
      made.push_back(object.GetName());
    }
    return std::make_pair(made, Members(targetId));
  };
  const auto [names, members] = dropTree();
  // The order counts as well: c.bin from the subfolder comes before the two web links of the top
  // folder.
  EXPECT_THAT(names, ElementsAre("a.bin", "notes about b", "c.bin", "page", "web"));
  EXPECT_EQ(members.size(), 5u);
  const auto [namesAgain, membersAgain] = dropTree();
  EXPECT_EQ(namesAgain, names);
  // The ids themselves are compared, so replacing five objects by five new ones would fail
  // although the count stayed the same.
  EXPECT_EQ(membersAgain, members);

  // An identifier bag naming a category and an object: a subcategory and a member.
  Interface<ICategory> shelf = services_.CreateCategory(GUID_NULL, ArkID_MyNewClips, "Shelf");
  ASSERT_FALSE(shelf.IsEmpty());
  GUID shelfId = GUID_NULL;
  shelf->GetID(&shelfId);
  DataImport import;
  import.showProgress = false;
  Face<IDataObject> bag;
  // The bag mixes a category id with the id of an object that is already a member of the target.
  bag.p = MemoryDataObject::Make({{static_cast<CLIPFORMAT>(RegisterClipboardFormat("Pellin.IdBag")),
                                   TransferBytes::GuidList({shelfId, members[0]})}});
  EXPECT_EQ(import.MakeObjects(bag.p), S_OK);
  EXPECT_EQ(import.AddImportedTo(target.p, true), S_OK);
  // The shelf was made under My New Clips and now appears below the target as well. The object was
  // there already, so the member list must not grow.
  EXPECT_THAT(Subcategories(targetId), ElementsAre(shelfId));
  EXPECT_EQ(Members(targetId), members);
}

}  // namespace
