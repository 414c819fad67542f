// The import dialog on the offscreen platform, driven through its buttons as a user would: the
// progress of a folder of a thousand files, pause, continue and abort, error pages and the no-pause
// box, the pump's handling of a quit; and the folder and discard dialogs.
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/DataHandling/DataImport.h"
#include "client/DataHandling/DiscardConfirmDialog.h"
#include "client/DataHandling/FolderImportDialog.h"
#include "client/DataHandling/ImportResources.h"
#include "client/tests/ui_server_fixture.h"
#include "platform/base/files.h"
#include "platform/com/messages.h"
#include "platform/ui/clipboard_formats.h"
#include "platform/ui/controls.h"
#include "platform/ui/memory_data_object.h"
#include "platform/ui/window_api.h"

namespace {

using tamsel::testing::RunPending;

QWidget* Item(const Dialog& dialog, int id) {
  Window* window = Window::FromHandle(dialog.GetDlgItem(id));
  return window ? window->Widget() : nullptr;
}

bool Enabled(const Dialog& dialog, int id) { return IsWindowEnabled(dialog.GetDlgItem(id)); }

void Click(const Dialog& dialog, int id) {
  QWidget* button = Item(dialog, id);
  ASSERT_NE(button, nullptr) << id;
  // Near the left edge: a check box or radio button takes clicks on its mark and its text only.
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Runs step each time the thread's loop turns (the import's pump and the pause's loop included)
// until it answers false.
void Every(std::function<bool()> step) {
  auto* timer = new QTimer();
  timer->setInterval(0);
  QObject::connect(timer, &QTimer::timeout, [timer, step = std::move(step)] {
    if (!step()) timer->deleteLater();
  });
  timer->start();
}

class ImportDialogTest : public clienttest::UiServerTest {};

TEST_F(ImportDialogTest, AThousandFilesShowTheirProgressAndTheUserCanPauseAndAbort) {
  const std::string folder = home() + "/thousand";
  ASSERT_TRUE(CreateDirectories(folder));
  for (int i = 0; i < 1000; ++i)
    ASSERT_TRUE(WriteFileAtomically(folder + "/file" + std::to_string(1000 + i) + ".bin", "x"));
  DataImport import;
  import.folderOptions.ask = false;
  import.ShowProgress();
  ImportDialog& dialog = import.Dialog();
  ASSERT_TRUE(dialog.HasWindow());
  EXPECT_EQ(dialog.Widget()->windowTitle().toStdString(), "Object Import");
  // At first: Pause only; the page says what the import does.
  EXPECT_FALSE(Enabled(dialog, ImportDialog::kContinueId));
  EXPECT_TRUE(Enabled(dialog, ImportDialog::kPauseId));
  EXPECT_FALSE(Enabled(dialog, ImportDialog::kAbortId));
  EXPECT_NE(GetDlgItemText(dialog.Handle(), ImportResources::kPlainTextId).find("Validating"),
            std::string::npos);

  auto* bar = static_cast<QProgressBar*>(Item(dialog, ImportDialog::kProgressId));
  std::vector<std::string> seen;
  size_t madeWhenPaused = 0;
  Every([&] {
    if (import.Entries().size() < 50) return true;
    seen.push_back(dialog.CountText() + " / " + dialog.ItemText());
    EXPECT_EQ(bar->maximum(), 2000);
    EXPECT_GE(bar->value(), 100);
    // Pause: the import waits in the pause's loop, where the user aborts.
    Every([&] {
      if (!dialog.Paused()) return true;
      madeWhenPaused = import.Entries().size();
      EXPECT_TRUE(Enabled(dialog, ImportDialog::kContinueId));
      EXPECT_FALSE(Enabled(dialog, ImportDialog::kPauseId));
      EXPECT_TRUE(Enabled(dialog, ImportDialog::kAbortId));
      RunPending();
      EXPECT_EQ(import.Entries().size(), madeWhenPaused) << "nothing is made while paused";
      Click(dialog, ImportDialog::kAbortId);
      return false;
    });
    Click(dialog, ImportDialog::kPauseId);
    return false;
  });
  Face<IDataObject> data;
  data.p = MemoryDataObject::Make({{CF_HDROP, DropFilesBytes({folder})}});
  ASSERT_EQ(import.MakeObjects(data.p), S_OK);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NE(seen[0].find(" of 1000 / " + folder + "/file1"), std::string::npos) << seen[0];
  EXPECT_GE(madeWhenPaused, 50u);
  EXPECT_LE(import.Entries().size(), madeWhenPaused + 1) << "the import ended at its next step";
  EXPECT_FALSE(Enabled(dialog, ImportDialog::kAbortId));
  import.CloseProgress();
  EXPECT_FALSE(dialog.HasWindow());
}

TEST_F(ImportDialogTest, ARefusedEntryShowsItsPageAndWaitsUnlessTheUserAskedNotTo) {
  Face<ICategory> shelf = Get(NewCategory("Shelf <&> Books"));
  Face<ICategory> inner = NewSubcat(shelf.p, "Inner");
  DataImport import;
  import.ShowProgress();
  ImportDialog& dialog = import.Dialog();
  // The shelf twice into its own subcategory, then an object: each refusal shows the cycle page.
  import.AddEntry(IdOf(shelf.p), DataEntry::kCategory);
  import.AddEntry(IdOf(shelf.p), DataEntry::kCategory);
  import.AddEntry(NewObject(), DataEntry::kObject);
  int pauses = 0;
  std::string page;
  Every([&] {
    if (!dialog.Paused()) return true;
    ++pauses;
    page = GetDlgItemText(dialog.Handle(), ImportResources::kPlainTextId);
    EXPECT_TRUE(IsWindowVisible(dialog.GetDlgItem(ImportDialog::kNoPauseId)));
    // Don't pause again, and continue.
    Click(dialog, ImportDialog::kNoPauseId);
    Click(dialog, ImportDialog::kContinueId);
    return false;
  });
  EXPECT_EQ(import.AddImportedTo(inner.p, false), S_OK);
  EXPECT_EQ(pauses, 1) << "the second refusal shows its page without waiting";
  EXPECT_TRUE(dialog.NoPause());
  // The page's "&nbsp;" is a no-break space, as a browser shows it.
  EXPECT_EQ(
      page,
      "Category addition would make a cycle\nAdding Category Shelf <&> Books to Category Inner "
      "cannot be allowed.\u00A0 Doing so would create a circular reference from Shelf <&> Books "
      "back to itself; a category cannot be a child of itself.");
  EXPECT_EQ(Objects(inner.p).size(), 1u);
  EXPECT_EQ(dialog.CountText(), "1 of 3");
  EXPECT_FALSE(IsWindowVisible(dialog.GetDlgItem(ImportDialog::kNoPauseId)));
}

// The names on an error page went into its HTML as they were, so a name could add markup.
TEST_F(ImportDialogTest, ErrorPagesEscapeTheNamesTheyShow) {
  Face<ICategory> target = Get(NewCategory("<b>A&B</b>"));
  const GUID category = NewCategory("<script>x()</script>");
  const std::string cycle = ImportDialog::FormatError(
      target.p, DataEntry{category, DataEntry::kCategory}, PEL_E_OWNANCESTOR);
  EXPECT_EQ(cycle.find("<script>"), std::string::npos);
  EXPECT_NE(cycle.find("Adding Category <b>&lt;script&gt;x()&lt;/script&gt;</b> to Category "
                       "<b>&lt;b&gt;A&amp;B&lt;/b&gt;</b>"),
            std::string::npos)
      << cycle;
  EXPECT_EQ(cycle.find("<style> p {font: 9pt \"Verdana\"} </style><p><b>Category addition"), 0u);
  const std::string unexpected =
      ImportDialog::FormatError(target.p, DataEntry{category, DataEntry::kCategory}, E_UNEXPECTED);
  EXPECT_NE(unexpected.find("<b>An unexpected error</b>"), std::string::npos);
  const std::string unknown =
      ImportDialog::FormatError(nullptr, DataEntry{GUID_NULL, DataEntry::kObject}, E_FAIL);
  EXPECT_NE(unknown.find("prevented <b>(unable to find name)</b> from being\nadded to "
                         "<b>(unable to find name)</b>"),
            std::string::npos)
      << unknown;
}

// The pump took a quit, posted it again and took it again, for ever.
TEST_F(ImportDialogTest, ThePumpEndsAfterPostingAQuitAgainAndKeepsItsExitCode) {
  ImportDialog dialog;
  // Without a window nothing is stepped or pumped.
  dialog.SetTotal(5, 10);
  dialog.Step("item", 1, true);
  EXPECT_EQ(dialog.CountText(), "");
  ASSERT_TRUE(dialog.Create(nullptr));
  dialog.SetTotal(5, 10);
  EXPECT_EQ(dialog.CountText(), "0 of 5");
  PostQuitMessage(7);
  dialog.Step("item", 1, true);
  EXPECT_EQ(dialog.CountText(), "1 of 5");
  EXPECT_EQ(GetDlgItemText(dialog.Handle(), ImportDialog::kItemId), "item");
  MSG msg{};
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_QUIT) << "the quit is there for the application's loop";
  EXPECT_EQ(msg.wParam, 7u);
  // A quit during a pause ends the pause; the quit stays.
  Every([&] {
    if (!dialog.Paused()) return true;
    PostQuitMessage(3);
    return false;
  });
  dialog.ShowPaused();
  EXPECT_FALSE(dialog.Paused());
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(ImportDialogTest, TheFolderDialogAsksHowAFolderIsReadAndTheDiscardDialogWhatToKeep) {
  FolderImportDialog folder;
  folder.folderPath = "/home/u/docs";
  folder.choice = 1;
  std::string shownPath;
  bool firstChecked = false;
  QTimer::singleShot(0, [&] {
    shownPath = GetDlgItemText(folder.Handle(), FolderImportDialog::kPathId);
    firstChecked = IsDlgButtonChecked(folder.Handle(), FolderImportDialog::kWithSubfoldersId);
    EXPECT_NE(GetDlgItemText(folder.Handle(), ImportResources::kPlainTextId).find("How would you"),
              std::string::npos);
    Click(folder, FolderImportDialog::kSkipId);
    Click(folder, FolderImportDialog::kForAllId);
    Click(folder, IDOK);
  });
  EXPECT_EQ(folder.DoModal(nullptr), IDOK);
  EXPECT_EQ(shownPath, "/home/u/docs");
  EXPECT_TRUE(firstChecked);
  EXPECT_EQ(folder.choice, 2);
  EXPECT_EQ(folder.forAll, int{BST_CHECKED});

  // Closed without OK: the folder is skipped.
  FolderImportDialog closed;
  QTimer::singleShot(0, [&] { closed.Widget()->close(); });
  EXPECT_NE(closed.DoModal(nullptr), IDOK);

  DiscardConfirmDialog discard;
  QTimer::singleShot(0, [&] {
    EXPECT_NE(GetDlgItemText(discard.Handle(), ImportResources::kPlainTextId)
                  .find("Proceed with the discard?"),
              std::string::npos);
    Click(discard, DiscardConfirmDialog::kKeepFilesId);
    Click(discard, IDOK);
  });
  EXPECT_EQ(discard.DoModal(nullptr), IDOK);
  EXPECT_EQ(discard.keepFiles, int{BST_CHECKED});
  EXPECT_EQ(discard.Widget(), nullptr);
  EXPECT_EQ(discard.Template().items.size(), 6u);
}

}  // namespace
