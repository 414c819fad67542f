// Drops on the hosted picker over the real server, delivered as the desktop delivers them: MIME
// data of a file manager (file and web URLs), and this system's own set formats as another
// process offers them (every format under its own MIME type, read into a data object here).
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <filesystem>

#include "client/AccessRights.h"
#include "picker/ArkChooser/PickerIds.h"
#include "picker/tests/picker_host_fixture.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/mime_bridge.h"

namespace pickertest {
namespace {

class PickerDropTest : public PickerControlTest {
 protected:
  // Drags the MIME data over the item and drops it there, the keys held; the action the drop
  // reports to its source (IgnoreAction when refused).
  Qt::DropAction Drop(const QMimeData& mime, const QModelIndex& onto,
                      Qt::KeyboardModifiers keys = Qt::NoModifier,
                      Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction) {
    // The window registered as the drop target: the tree's or one of its parents.
    QWidget* target = Tree();
    while (target && !target->acceptDrops()) target = target->parentWidget();
    if (!target) return Qt::IgnoreAction;
    const QPointF at = Tree()->viewport()->mapTo(target, LabelPoint(onto));
    QDragEnterEvent enter(at.toPoint(), offered, &mime, Qt::LeftButton, keys);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at.toPoint(), offered, &mime, Qt::LeftButton, keys);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted()) {
      QDragLeaveEvent leave;
      QApplication::sendEvent(target, &leave);
      return Qt::IgnoreAction;
    }
    QDropEvent drop(at, offered, &mime, Qt::LeftButton, keys);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
  }
  // The number of objects the category holds.
  int ObjectCount(const GUID& category) {
    Interface<ICategory> holder = Category(category);
    Face<IObjectEnum> objects;
    int n = 0;
    if (holder.IsEmpty() || FAILED(holder->ListDecreed(&objects.p)) || !objects.p) return n;
    GUID id;
    while (objects->GetNext(&id) == S_OK) ++n;
    return n;
  }
  // What another process of this system offers for the picker's copy of the items selected:
  // every format rendered to MIME data, as the desktop hands it on.
  std::unique_ptr<QMimeData> CopiedAsAnotherProcessOffersIt() {
    Command(ID_COPY);
    Face<IDataObject> copied;
    if (OleGetClipboard(&copied.p) != S_OK || !copied.p) return nullptr;
    return std::unique_ptr<QMimeData>(RenderedMimeOf(copied.p));
  }
};

TEST_F(PickerDropTest, FilesAndUrlsDroppedLikeAFileManagersBecomeObjectsOfTheCategory) {
  const GUID garden = NewCategory(ArkID_CategoryTree, "Garden");
  Host();
  ASSERT_TRUE(
      ShowsEventually({"Favorites", "Garden", "My New Clips", "Removed Items", "Saved Searches"}));
  const std::string a = home() + "/seeds.txt";
  const std::string b = home() + "/plan of beds.txt";
  std::ofstream(a) << "seeds";
  std::ofstream(b) << "beds";

  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(QString::fromStdString(a)),
                 QUrl::fromLocalFile(QString::fromStdString(b))});
  EXPECT_EQ(Drop(files, Find({"Garden"}), Qt::NoModifier,
                 Qt::CopyAction | Qt::MoveAction | Qt::LinkAction),
            Qt::LinkAction)
      << "files are linked";
  EXPECT_TRUE(RunUntil([&] { return ObjectCount(garden) == 2; })) << ObjectCount(garden);

  QMimeData web;
  web.setUrls({QUrl("https://example.org/roses.html")});
  EXPECT_NE(Drop(web, Find({"Garden"}), Qt::NoModifier, Qt::CopyAction | Qt::LinkAction),
            Qt::IgnoreAction);
  EXPECT_TRUE(RunUntil([&] { return ObjectCount(garden) == 3; })) << ObjectCount(garden);

  // Dropped again, a file is the object it became before.
  QMimeData again;
  again.setUrls({QUrl::fromLocalFile(QString::fromStdString(a))});
  Drop(again, Find({"Garden"}));
  RunPending();
  EXPECT_EQ(ObjectCount(garden), 3);
}

// Regression: files offered for copy and move were refused, and dropped on the tree's top they
// were answered as a move, which would take them away from the paths that Tamsel keeps.
TEST_F(PickerDropTest, FilesOfferedForCopyAndMoveAreCopiedNeverMoved) {
  const GUID garden = NewCategory(ArkID_CategoryTree, "Garden");
  Host();
  ASSERT_TRUE(
      ShowsEventually({"Favorites", "Garden", "My New Clips", "Removed Items", "Saved Searches"}));
  const std::string a = home() + "/seeds.txt";
  const std::string b = home() + "/bulbs.txt";
  std::ofstream(a) << "seeds";
  std::ofstream(b) << "bulbs";
  QMimeData one;
  one.setUrls({QUrl::fromLocalFile(QString::fromStdString(a))});
  EXPECT_EQ(Drop(one, Find({"Garden"}), Qt::NoModifier, Qt::CopyAction | Qt::MoveAction),
            Qt::CopyAction);
  QMimeData other;
  other.setUrls({QUrl::fromLocalFile(QString::fromStdString(b))});
  EXPECT_EQ(Drop(other, Find({"Garden"}), Qt::ShiftModifier, Qt::CopyAction | Qt::MoveAction),
            Qt::CopyAction)
      << "a move asked for with Shift is a copy";
  EXPECT_TRUE(RunUntil([&] { return ObjectCount(garden) == 2; })) << ObjectCount(garden);
  EXPECT_TRUE(std::filesystem::exists(a) && std::filesystem::exists(b));
}

// Regression: with the server gone, a drop filed nothing, said nothing and was still answered as
// accepted. It is answered with no effect and the user is told; once the server can start again
// the next drop files its data.
TEST_F(PickerDropTest, ADropThatFiledNothingAnswersNoEffectAndTheNextOneWorksOnceTheServerIsBack) {
  const GUID garden = NewCategory(ArkID_CategoryTree, "Garden");
  ASSERT_NO_FATAL_FAILURE(RestartServer({garden}));
  Host();
  ASSERT_TRUE(
      ShowsEventually({"Favorites", "Garden", "My New Clips", "Removed Items", "Saved Searches"}));
  const std::string a = home() + "/seeds.txt";
  std::ofstream(a) << "seeds";
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(QString::fromStdString(a))});

  ASSERT_NO_FATAL_FAILURE(KillServerAndRefuseItsStart());
  EXPECT_EQ(Drop(files, Find({"Garden"})), Qt::IgnoreAction);
  ExpectToldServerUnreachable();

  ASSERT_NO_FATAL_FAILURE(LetServerStartAgain());
  EXPECT_EQ(Drop(files, Find({"Garden"})), Qt::LinkAction);
  EXPECT_TRUE(Boxes().empty());
  ReconnectServices();
  EXPECT_TRUE(RunUntil([&] { return ObjectCount(garden) == 1; })) << ObjectCount(garden);
}

TEST_F(PickerDropTest, CategoriesAndObjectsOfAnotherProcessAreLinkedIntoTheTarget) {
  const GUID work = NewCategory(ArkID_CategoryTree, "Work");
  const GUID garden = NewCategory(ArkID_CategoryTree, "Garden");
  const GUID plans = NewCategory(work, "Plans");
  Host();
  ASSERT_TRUE(ShowsEventually(
      {"Favorites", "Garden", "My New Clips", "Removed Items", "Saved Searches", "Work"}));

  // A category set: the copy of Plans, as another process offers it, moved onto Garden.
  Click(Find({"Work", "Plans"}));
  std::unique_ptr<QMimeData> category = CopiedAsAnotherProcessOffersIt();
  ASSERT_TRUE(category);
  EXPECT_EQ(Drop(*category, Find({"Garden"}), Qt::ShiftModifier), Qt::MoveAction);
  EXPECT_TRUE(RunUntil([&] { return Holds(garden, plans); }));
  // Onto itself it shows no effect.
  EXPECT_EQ(Drop(*category, Find({"Work", "Plans"})), Qt::IgnoreAction);
  // Onto a category that holds it already, a move is reported as a copy: the source keeps it.
  EXPECT_EQ(Drop(*category, Find({"Work"}), Qt::ShiftModifier), Qt::CopyAction);
  EXPECT_TRUE(Holds(work, plans));
}

TEST_F(PickerDropTest, AMoveWhoseImportArrivedInPartIsReportedAsACopy) {
  const GUID work = NewCategory(ArkID_CategoryTree, "Work");
  const GUID garden = NewCategory(ArkID_CategoryTree, "Garden");
  const GUID inner = NewCategory(garden, "Inner");
  Host();
  ASSERT_TRUE(ShowsEventually(
      {"Favorites", "Garden", "My New Clips", "Removed Items", "Saved Searches", "Work"}));
  // Work and Garden together, moved into Inner: Garden cannot go under its own subcategory.
  Click(Find({"Work"}));
  Click(Find({"Garden"}), Qt::ControlModifier);
  std::unique_ptr<QMimeData> both = CopiedAsAnotherProcessOffersIt();
  ASSERT_TRUE(both);
  // The import shows what it could not add; the test closes that.
  std::string shown;
  DialogAnswer close([&](Dialog& dialog) {
    shown = dialog.Widget()->windowTitle().toStdString();
    dialog.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(Drop(*both, Find({"Garden", "Inner"}), Qt::ShiftModifier), Qt::CopyAction)
      << "the source must not forget what did not arrive";
  EXPECT_TRUE(RunUntil([&] { return Holds(inner, work); }));
  EXPECT_FALSE(Holds(inner, garden));
  EXPECT_TRUE(close.Answered()) << shown;
}

TEST_F(PickerDropTest, ACategorysRightsDecideWhatADropTakes) {
  const GUID work = NewCategory(ArkID_CategoryTree, "Work");
  const GUID plans = NewCategory(work, "Plans");
  const GUID note = NewObject("note.txt", {work});
  const GUID shelf = NewCategory(ArkID_CategoryTree, "Shelf");    // objects only
  const GUID closed = NewCategory(ArkID_CategoryTree, "Closed");  // none of the three
  AccessRights::SetRightsOf(shelf, SuggestedRights{GUID_NULL, 0x20});
  AccessRights::SetRightsOf(closed, SuggestedRights{GUID_NULL, 0x01});
  Host();
  ASSERT_TRUE(ShowsEventually(
      {"Closed", "Favorites", "My New Clips", "Removed Items", "Saved Searches", "Shelf", "Work"}));
  ASSERT_EQ(chooser->SetOptions(0x00010101, 0x01000001, 0), S_OK);  // objects shown
  Click(Find({"Work", "Plans"}));
  std::unique_ptr<QMimeData> category = CopiedAsAnotherProcessOffersIt();
  Click(Find({"Work", "note.txt"}));
  std::unique_ptr<QMimeData> object = CopiedAsAnotherProcessOffersIt();
  ASSERT_TRUE(category && object);
  // The same object's id as an identifier bag alone: of no kind the list claims.
  QMimeData bag;
  for (const QString& type : object->formats())
    if (type.contains("IdBag")) bag.setData(type, object->data(type));
  ASSERT_FALSE(bag.formats().isEmpty());
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(QString::fromStdString(home() + "/note.txt"))});

  struct Case {
    const char* what;
    const QMimeData& data;
    const char* onto;
    GUID target;
    GUID dropped;
    bool taken;
  };
  const Case cases[] = {
      {"a category onto objects only", *category, "Shelf", shelf, plans, false},
      {"files onto objects only", files, "Shelf", shelf, note, false},
      {"an object onto none of the three", *object, "Closed", closed, note, false},
      {"an identifier bag onto none of the three", bag, "Closed", closed, note, false},
      {"an object onto objects only", *object, "Shelf", shelf, note, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Drop(c.data, Find({c.onto})) != Qt::IgnoreAction, c.taken);
    RunPending();
    EXPECT_EQ(Holds(c.target, c.dropped), c.taken);
  }
}

}  // namespace
}  // namespace pickertest
