// The picker's commands over the real server, as the toolbar, the context menu and the keys send
// them to the hosted control, with the dialogs they open answered by the test: create, rename,
// copy, paste and remove, and the confirmation of a removal that deletes something.
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <filesystem>

#include "client/NamePropBinder.h"
#include "envelopes/interfaces/Envelopes.h"
#include "picker/ArkChooser/PickerIds.h"
#include "picker/tests/picker_host_fixture.h"
#include "platform/ui/controls.h"
#include "platform/ui/toolbar_messages.h"
#include "testsupport/menu_answer.h"

namespace pickertest {
namespace {

using tamsel::testing::MenuAnswer;

void Press(Dialog& dialog, int button) {
  SendDlgItemMessage(dialog.Handle(), button, BM_CLICK, 0, 0);
}

using PickerCommandTest = PickerControlTest;

TEST_F(PickerCommandTest, CreateRenameCopyPasteAndRemoveWithTheirDialogsAnswered) {
  const GUID work = NewCategory(ArkID_CategoryTree, "Work");
  const GUID garden = NewCategory(ArkID_CategoryTree, "Garden");
  Host();
  ASSERT_TRUE(ShowsEventually(
      {"Favorites", "Garden", "My New Clips", "Removed Items", "Saved Searches", "Work"}));

  // Create under Work: the dialog offers a dated default name; the test types another.
  ASSERT_EQ(chooser->SelectCategory(work, FALSE), S_OK);
  std::string offered;
  {
    DialogAnswer answer([&](Dialog& dialog) {
      offered = GetDlgItemText(dialog.Handle(), IDC_NEW_NAME);
      SetDlgItemText(dialog.Handle(), IDC_NEW_NAME, "Recipes");
      Press(dialog, IDOK);
    });
    Command(ID_CREATE_CATEGORY);
    EXPECT_TRUE(answer.Answered());
  }
  EXPECT_EQ(offered.rfind("Category ", 0), 0u) << offered;
  GUID recipes = GUID_NULL;
  ASSERT_TRUE(RunUntil([&] { return (recipes = SubcatNamed(work, "Recipes")) != GUID_NULL; }));
  ASSERT_TRUE(Find({"Work", "Recipes"}).isValid());
  // Cancelled, it makes nothing.
  {
    DialogAnswer answer([&](Dialog& dialog) { Press(dialog, IDCANCEL); });
    Command(ID_CREATE_CATEGORY);
    EXPECT_TRUE(answer.Answered());
  }
  EXPECT_EQ(SubcatNames(work), std::set<std::string>{"Recipes"});

  // Rename: the label edit opens on the selected category and takes the typed name.
  Click(Find({"Work", "Recipes"}));
  Command(ID_RENAME);
  QLineEdit* editor = nullptr;
  ASSERT_TRUE(RunUntil([&] { return (editor = Tree()->findChild<QLineEdit*>()) != nullptr; }));
  editor->setText("Cooking");
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_TRUE(RunUntil([&] { return NameOf(recipes) == "Cooking"; })) << NameOf(recipes);
  ASSERT_TRUE(Find({"Work", "Cooking"}).isValid());

  // Copy it, paste it into Garden.
  Command(ID_COPY);
  Click(Find({"Garden"}));
  Command(ID_PASTE);
  EXPECT_TRUE(RunUntil([&] { return Holds(garden, recipes); }));
  ASSERT_TRUE(Find({"Garden", "Cooking"}).isValid());

  // Remove it from Work: it has two parents, so the confirmation offers to remove it from
  // both; answered without that, only Work lets it go.
  Click(Find({"Work", "Cooking"}));
  bool everywhereOffered = false;
  bool documentsOffered = true;
  {
    DialogAnswer answer([&](Dialog& dialog) {
      everywhereOffered = IsWindowEnabled(dialog.GetDlgItem(IDC_REMOVE_EVERYWHERE));
      documentsOffered = IsWindowEnabled(dialog.GetDlgItem(IDC_REMOVE_DOCUMENTS));
      Press(dialog, IDOK);
    });
    Command(ID_REMOVE);
    EXPECT_TRUE(answer.Answered());
  }
  EXPECT_TRUE(everywhereOffered);
  EXPECT_FALSE(documentsOffered) << "nothing is deleted";
  EXPECT_TRUE(RunUntil([&] { return !Holds(work, recipes); }));
  EXPECT_TRUE(Holds(garden, recipes));
}

// Regressions: a right click showed the host window's menu instead of the tree's (the desktop
// delivers the press as a context-menu event, which went on to the host); "Paste" of the menu
// beside the items pasted into the selected category instead of the top level; the host could not
// add its entries.
TEST_F(PickerCommandTest, TheTreesMenuIsItsOwnCarriesTheHostsEntriesAndPastesAtTheTopLevel) {
  const GUID work = NewCategory(ArkID_CategoryTree, "Work");
  const GUID garden = NewCategory(ArkID_CategoryTree, "Garden");
  const GUID seeds = NewCategory(work, "Seeds");
  Host();
  host->menuEntries = {{4321, "Open a URL"}};
  ASSERT_TRUE(ShowsEventually(
      {"Favorites", "Garden", "My New Clips", "Removed Items", "Saved Searches", "Work"}));
  QWidget* viewport = Tree()->viewport();
  const QPoint beside(8, viewport->height() - 6);

  // The press as the desktop delivers it stays with the tree.
  QContextMenuEvent press(QContextMenuEvent::Mouse, beside, viewport->mapToGlobal(beside));
  QApplication::sendEvent(viewport, &press);
  EXPECT_EQ(host->contextMenus, 0);

  // On an item: the tree's entries, then the host's; the host's goes to the host.
  {
    MenuAnswer menu("Open a URL");
    QTest::mouseClick(viewport, Qt::RightButton, {}, LabelPoint(Find({"Garden"})));
    EXPECT_TRUE(menu.Answered());
    const std::vector<std::string>& entries = menu.Entries();
    EXPECT_NE(std::find(entries.begin(), entries.end(), "Rename"), entries.end());
    EXPECT_EQ(entries.back(), "Open a URL");
  }
  EXPECT_TRUE(RunUntil([&] {
    return std::find(host->commands.begin(), host->commands.end(), 4321u) != host->commands.end();
  }));

  // Seeds copied, Garden selected: "Paste" beside the items files it at the top level.
  Click(Find({"Work", "Seeds"}));
  Command(ID_COPY);
  Click(Find({"Garden"}));
  {
    MenuAnswer menu("Paste");
    QTest::mouseClick(viewport, Qt::RightButton, {}, beside);
    EXPECT_TRUE(menu.Answered());
  }
  EXPECT_TRUE(RunUntil([&] { return Holds(ArkID_CategoryTree, seeds); }));
  EXPECT_FALSE(Holds(garden, seeds));
  // Without the host's entries nothing is left but the tree's.
  host->menuEntries.clear();
  {
    MenuAnswer menu("");
    QTest::mouseClick(viewport, Qt::RightButton, {}, beside);
    EXPECT_TRUE(menu.Answered());
    EXPECT_EQ(std::find(menu.Entries().begin(), menu.Entries().end(), "Open a URL"),
              menu.Entries().end());
  }
}

// Regression: the name editor had no frame and did not select the name, so that typing went
// into the middle of the old name.
TEST_F(PickerCommandTest, F2EditsTheNameInAFramedBoxWithTheWholeNameSelected) {
  const GUID garden = NewCategory(ArkID_CategoryTree, "Garden");
  Host();
  ASSERT_TRUE(
      ShowsEventually({"Favorites", "Garden", "My New Clips", "Removed Items", "Saved Searches"}));
  Click(Find({"Garden"}));
  QTest::keyClick(Tree(), Qt::Key_F2);
  QLineEdit* editor = nullptr;
  ASSERT_TRUE(RunUntil([&] { return (editor = Tree()->findChild<QLineEdit*>()) != nullptr; }));
  EXPECT_TRUE(editor->hasFrame());
  EXPECT_EQ(editor->selectedText().toStdString(), "Garden");
  QTest::keyClicks(editor, "Beds");
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_TRUE(RunUntil([&] { return NameOf(garden) == "Beds"; })) << NameOf(garden);
}

TEST_F(PickerCommandTest, ThePasteButtonFollowsTheClipboardAndTheSelection) {
  NewCategory(ArkID_CategoryTree, "Garden");
  Host();
  ASSERT_TRUE(
      ShowsEventually({"Favorites", "Garden", "My New Clips", "Removed Items", "Saved Searches"}));
  HWND toolbar = GetDlgItem(GetDlgItem(GetDlgItem(picker.ControlWindow(), 3826), 0xE800), 3828);
  ASSERT_NE(toolbar, nullptr);
  auto pasteEnabled = [&] { return ::SendMessage(toolbar, TB_ISBUTTONENABLED, ID_PASTE, 0) != 0; };
  QApplication::clipboard()->clear();
  Click(Find({"Garden"}));
  EXPECT_TRUE(RunUntil([&] { return !pasteEnabled(); }));
  // Another program copies files: the button follows without a change of selection.
  auto* files = new QMimeData;
  files->setUrls({QUrl::fromLocalFile(QString::fromStdString(home() + "/a.txt"))});
  QApplication::clipboard()->setMimeData(files);
  EXPECT_TRUE(RunUntil([&] { return pasteEnabled(); }));
  // With the clipboard emptied, again nothing to paste.
  QApplication::clipboard()->clear();
  EXPECT_TRUE(RunUntil([&] { return !pasteEnabled(); }));
}

TEST_F(PickerCommandTest, AMultiItemRemovalWhoseSecondItemIsALastReferenceIsConfirmed) {
  const GUID work = NewCategory(ArkID_CategoryTree, "Work");
  const GUID old = NewCategory(ArkID_RemovedItems, "Old");
  Host();
  ASSERT_TRUE(
      ShowsEventually({"Favorites", "My New Clips", "Removed Items", "Saved Searches", "Work"}));
  Click(Find({"Work"}));
  Click(Find({"Removed Items", "Old"}), Qt::ControlModifier);

  // Asked, and cancelled: nothing goes.
  int documentsBox = -1;
  {
    DialogAnswer answer([&](Dialog& dialog) {
      if (IsWindowEnabled(dialog.GetDlgItem(IDC_REMOVE_DOCUMENTS)))
        documentsBox = static_cast<int>(IsDlgButtonChecked(dialog.Handle(), IDC_REMOVE_DOCUMENTS));
      Press(dialog, IDCANCEL);
    });
    QTest::keyClick(Tree(), Qt::Key_Delete);
    EXPECT_TRUE(answer.Answered()) << "the second item deletes something: the removal asks";
  }
  EXPECT_EQ(documentsBox, static_cast<int>(BST_CHECKED)) << "documents go too unless unchecked";
  RunPending();
  EXPECT_TRUE(Holds(ArkID_CategoryTree, work));
  EXPECT_TRUE(Holds(ArkID_RemovedItems, old));

  // Asked again and confirmed: both leave their parents.
  Click(Find({"Work"}));
  Click(Find({"Removed Items", "Old"}), Qt::ControlModifier);
  {
    DialogAnswer answer([&](Dialog& dialog) { Press(dialog, IDOK); });
    QTest::keyClick(Tree(), Qt::Key_Delete);
    EXPECT_TRUE(answer.Answered());
  }
  EXPECT_TRUE(RunUntil([&] { return !Holds(ArkID_CategoryTree, work); }));
  EXPECT_TRUE(RunUntil([&] { return !Holds(ArkID_RemovedItems, old); }));
}

// A web clipping of that name whose page is stored in a folder of its own, standing in the
// category given besides its kind's; its id, and its folder in *folder.
GUID NewClipping(const std::string& name, const Interface<ICategory>& holder, std::string* folder) {
  auto done = [](const char* step, HRESULT hr) {
    if (FAILED(hr)) ADD_FAILURE() << step << " failed: " << std::hex << hr;
    return SUCCEEDED(hr);
  };
  Face<IPelItem> item(PelServices::CoCreateA<IPelItem>(CLSID_PelItem));
  GUID id = GUID_NULL;
  if (!item.p || !done("create", item->CreateInCategory(ArkID_WebEnvelope, &id))) return GUID_NULL;
  Face<IWebEnvelope> web = QueryFace<IWebEnvelope>(item.p);
  if (!web.p || !done("source", web->SetSourceUrl("http://example.org/roses")) ||
      !done("local copy", web->SetLinkOnly(FALSE)) ||
      !done("root", web->SetRootLookupURI("internal:WEBCLIP_ROOTURI")) ||
      !done("page", web->CreatePageFile("<html><body>Roses</body></html>", "index.htm", TRUE)) ||
      !done("commit", item->Commit()))
    return GUID_NULL;
  char* text = nullptr;
  if (SUCCEEDED(web->GetLocalFolder(&text)) && text) *folder = text;
  CoTaskMemFree(text);
  NamePropBinder(id).SetName(name);
  if (holder.IsEmpty() || FAILED(holder->AddObject(id))) return GUID_NULL;
  return id;
}

// A web object that only refers to its source, of that name, standing in the category given
// besides its kind's; its id.
GUID NewLink(const std::string& name, const Interface<ICategory>& holder) {
  Face<IPelItem> item(PelServices::CoCreateA<IPelItem>(CLSID_PelItem));
  GUID id = GUID_NULL;
  if (!item.p || FAILED(item->CreateInCategory(ArkID_WebEnvelope, &id))) return GUID_NULL;
  Face<IWebEnvelope> web = QueryFace<IWebEnvelope>(item.p);
  if (!web.p || FAILED(web->SetSourceUrl("http://example.org/tulips")) ||
      FAILED(web->SetLinkOnly(TRUE)) || FAILED(item->Commit()))
    return GUID_NULL;
  NamePropBinder(id).SetName(name);
  if (holder.IsEmpty() || FAILED(holder->AddObject(id))) return GUID_NULL;
  return id;
}

// Regression: an object removed from its only category went nowhere: out of the tree and every
// page, still in the database. Removing a file object from Removed Items, which deletes it, asked
// nothing, where a link object asked.
TEST_F(PickerCommandTest, AnObjectRemovedFromItsLastCategoryIsKeptInRemovedItemsWhateverItsKind) {
  const GUID work = NewCategory(ArkID_CategoryTree, "Work");
  const GUID file = NewObject("notes.txt", {work});
  const GUID link = NewLink("tulips", Category(work));
  ASSERT_NE(file, GUID_NULL);
  ASSERT_NE(link, GUID_NULL);
  Host();
  ASSERT_TRUE(
      ShowsEventually({"Favorites", "My New Clips", "Removed Items", "Saved Searches", "Work"}));
  ASSERT_EQ(chooser->SetOptions(0x00010101, 0x01000001, 0), S_OK);  // objects shown

  for (const auto& [name, id] : {std::pair{"notes.txt", file}, std::pair{"tulips", link}}) {
    SCOPED_TRACE(name);
    Click(Find({"Work", name}));
    {
      DialogAnswer answer([&](Dialog& dialog) { Press(dialog, IDCANCEL); });
      QTest::keyClick(Tree(), Qt::Key_Delete);
      EXPECT_FALSE(answer.Answered()) << "kept in Removed Items: nothing to ask";
    }
    EXPECT_TRUE(RunUntil([&] { return Holds(ArkID_RemovedItems, id); }));
    EXPECT_FALSE(Holds(work, id));
    ASSERT_TRUE(Find({"Removed Items", name}).isValid());

    // From there the removal deletes it: the last reference is confirmed first.
    Click(Find({"Removed Items", name}));
    bool lastReference = false;
    {
      DialogAnswer answer([&](Dialog& dialog) {
        lastReference = IsWindowEnabled(dialog.GetDlgItem(IDC_REMOVE_DOCUMENTS)) &&
                        IsDlgButtonChecked(dialog.Handle(), IDC_REMOVE_DOCUMENTS) == BST_CHECKED;
        Press(dialog, IDOK);
      });
      QTest::keyClick(Tree(), Qt::Key_Delete);
      EXPECT_TRUE(answer.Answered());
    }
    EXPECT_TRUE(lastReference);
    EXPECT_TRUE(RunUntil([&] { return !Holds(ArkID_RemovedItems, id); }));
  }
}

// Regression: an item of "Removed Items" pasted into a category was filed there and stayed in
// "Removed Items" too. Filed into a category of the tree it leaves "Removed Items"; filed into a
// category that is itself removed, it stays.
TEST_F(PickerCommandTest, AnItemPastedFromRemovedItemsIntoACategoryLeavesRemovedItems) {
  const GUID work = NewCategory(ArkID_CategoryTree, "Work");
  const GUID old = NewCategory(ArkID_RemovedItems, "Old plans");
  const GUID seeds = NewCategory(ArkID_RemovedItems, "Seeds");
  const GUID note = NewObject("note.txt", {ArkID_RemovedItems});
  ASSERT_NE(note, GUID_NULL);
  Host();
  ASSERT_TRUE(
      ShowsEventually({"Favorites", "My New Clips", "Removed Items", "Saved Searches", "Work"}));
  ASSERT_EQ(chooser->SetOptions(0x00010101, 0x01000001, 0), S_OK);  // objects shown
  auto paste = [&](const std::vector<std::string>& from, const std::vector<std::string>& into) {
    Click(Find(from));
    Command(ID_COPY);
    Click(Find(into));
    Command(ID_PASTE);
  };

  paste({"Removed Items", "note.txt"}, {"Removed Items", "Old plans"});
  EXPECT_TRUE(RunUntil([&] { return Holds(old, note); }));
  RunPending();
  EXPECT_TRUE(Holds(ArkID_RemovedItems, note)) << "still removed";

  for (const auto& [name, id] : {std::pair{"Seeds", seeds}, std::pair{"note.txt", note}}) {
    SCOPED_TRACE(name);
    paste({"Removed Items", name}, {"Work"});
    EXPECT_TRUE(RunUntil([&] { return Holds(work, id); }));
    EXPECT_TRUE(RunUntil([&] { return !Holds(ArkID_RemovedItems, id); }));
    EXPECT_TRUE(Find({"Work", name}).isValid());
  }
  EXPECT_TRUE(Holds(old, note)) << "kept where else it was";
}

// Regression: with the server gone (killed, crashed or stopped by its idle rule) the tree's
// commands did nothing and said nothing. The picker connects again (the server is started anew)
// and carries the command out; when the server cannot be started it says so.
TEST_F(PickerCommandTest, AServerKilledUnderThePickerIsStartedAgainAndTheCommandCarriedOut) {
  const GUID work = NewCategory(ArkID_CategoryTree, "Work");
  ASSERT_NO_FATAL_FAILURE(RestartServer({work}));
  Host();
  ASSERT_TRUE(
      ShowsEventually({"Favorites", "My New Clips", "Removed Items", "Saved Searches", "Work"}))
      << testing::PrintToString(Shown());

  // "Create toplevel category" with the name typed; whether the dialog asked for it.
  auto createTopLevel = [&](const char* name) {
    DialogAnswer answer([&](Dialog& dialog) {
      SetDlgItemText(dialog.Handle(), IDC_NEW_NAME, name);
      Press(dialog, IDOK);
    });
    Command(ID_CREATE_TOPLEVEL);
    return answer.Answered();
  };

  // Killed, and left to start again: the command is carried out on the new server.
  KillServer();
  EXPECT_TRUE(createTopLevel("Before"));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(Find({"Before"}).isValid()) << testing::PrintToString(Shown());

  // Killed, and its start refused: the command is not done, and the user is told.
  ASSERT_NO_FATAL_FAILURE(RestartServer({work}));
  ASSERT_NO_FATAL_FAILURE(KillServerAndRefuseItsStart());
  EXPECT_FALSE(createTopLevel("Never")) << "nothing asks for a name without a server";
  ExpectToldServerUnreachable();

  // Left to start again: the same command makes the category.
  ASSERT_NO_FATAL_FAILURE(LetServerStartAgain());
  EXPECT_TRUE(createTopLevel("After"));
  EXPECT_TRUE(Boxes().empty());
  ReconnectServices();
  EXPECT_TRUE(RunUntil([&] { return SubcatNamed(ArkID_CategoryTree, "After") != GUID_NULL; }));
  // The tree follows the new server: the category shows, beside what was there.
  EXPECT_TRUE(Find({"After"}).isValid()) << testing::PrintToString(Shown());
  EXPECT_TRUE(Find({"Work"}).isValid());
}

TEST_F(PickerCommandTest, ARemovedLastClippingTakesItsDocumentsUnlessTheBoxIsUnchecked) {
  std::string keptFolder;
  std::string goneFolder;
  const GUID kept = NewClipping("Kept", Category(ArkID_RemovedItems), &keptFolder);
  const GUID gone = NewClipping("Gone", Category(ArkID_RemovedItems), &goneFolder);
  ASSERT_NE(kept, GUID_NULL);
  ASSERT_NE(gone, GUID_NULL);
  ASSERT_TRUE(std::filesystem::is_directory(keptFolder)) << keptFolder;
  ASSERT_TRUE(std::filesystem::is_directory(goneFolder)) << goneFolder;
  Host();
  ASSERT_TRUE(ShowsEventually({"Favorites", "My New Clips", "Removed Items", "Saved Searches"}));
  ASSERT_EQ(chooser->SetOptions(0x00010101, 0x01000001, 0), S_OK);  // objects shown

  struct Case {
    const char* name;
    GUID id;
    const std::string& folder;
    bool uncheck;
  };
  for (const Case& c :
       {Case{"Kept", kept, keptFolder, true}, Case{"Gone", gone, goneFolder, false}}) {
    SCOPED_TRACE(c.name);
    Click(Find({"Removed Items", c.name}));
    int documentsBox = -1;
    {
      DialogAnswer answer([&](Dialog& dialog) {
        documentsBox = static_cast<int>(IsDlgButtonChecked(dialog.Handle(), IDC_REMOVE_DOCUMENTS));
        if (c.uncheck) Press(dialog, IDC_REMOVE_DOCUMENTS);
        Press(dialog, IDOK);
      });
      QTest::keyClick(Tree(), Qt::Key_Delete);
      EXPECT_TRUE(answer.Answered()) << "a last reference";
    }
    EXPECT_EQ(documentsBox, static_cast<int>(BST_CHECKED));
    EXPECT_TRUE(RunUntil([&] { return !Holds(ArkID_RemovedItems, c.id); }));
    EXPECT_EQ(RunUntil([&] { return !std::filesystem::is_directory(c.folder); }, 2000), !c.uncheck);
  }
}

}  // namespace
}  // namespace pickertest
