// The name-and-description editor against the real server: loading, typing, revert and commit
// by the toolbar and by Return, rights, changes made elsewhere (a rename as the picker makes it, a
// category's rename by the tree or another program), rebinding with edits pending, an object
// named before the window exists, and the focus.
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "client/AccessRights.h"
#include "client/NamePropBinder.h"
#include "client/PelItemFace.h"
#include "client/PropEventCrier.h"
#include "descriptor/Descriptor/DescriptorIds.h"
#include "descriptor/Descriptor/DescriptorResources.h"
#include "descriptor/Descriptor/StdAnnotation.h"
#include "descriptor/tests/annotation_fixture.h"
#include "platform/base/files.h"
#include "platform/ui/controls.h"
#include "platform/ui/toolbar_messages.h"
#include "platform/ui/window_api.h"
#include "testsupport/child_process.h"

namespace annotationtest {
namespace {

using namespace descriptor;

class NameEditorTest : public AnnotationTest {
 protected:
  void TearDown() override {
    if (control_) control_->Release();
    control_ = nullptr;
    AnnotationTest::TearDown();
  }
  void MakeControl() {
    if (!control_) {
      control_ = new StdAnnotation;
      control_->AddRef();
    }
    HWND window = nullptr;
    RECT rect{0, 0, 420, 140};
    ASSERT_EQ(control_->CreateControlWindow(frame_.Handle(), &rect, 5, nullptr, &window), S_OK);
    QApplication::setActiveWindow(frame_.Widget());
  }
  StdAnnotationFace& Form() { return control_->Form(); }
  HWND Edit(int id) { return Form().GetDlgItem(id); }
  std::string Text(int id) { return WindowText(Edit(id)); }
  QWidget* EditWidget(int id) { return Window::FromHandle(Edit(id))->Widget(); }
  // Types at the end of the edit, as the user does.
  void Type(int id, const char* text) {
    SetFocus(Edit(id));
    ASSERT_TRUE(RunUntil([&] { return GetFocus() == Edit(id); }));
    if (auto* line = qobject_cast<QLineEdit*>(EditWidget(id))) line->end(false);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(EditWidget(id)))
      plain->moveCursor(QTextCursor::End);
    QTest::keyClicks(EditWidget(id), text);
  }
  bool ButtonEnabled(UINT command) {
    return Form().Toolbar()->SendMessage(TB_ISBUTTONENABLED, command, 0) != 0;
  }
  void Press(UINT command) { Form().SendMessage(WM_COMMAND, MAKEWPARAM(command, 0), 0); }

  StdAnnotation* control_ = nullptr;
};

TEST_F(NameEditorTest, LoadsTypesRevertsAndCommitsTheNameAndDescription) {
  const GUID id = NewObject("Pear tart", "Baked in June");
  MakeControl();
  EXPECT_EQ(Text(kNameEdit), kCannotEdit) << "no object yet";
  EXPECT_FALSE(IsWindowEnabled(Edit(kNameEdit)));
  EXPECT_EQ(static_cast<IPelPersist*>(control_)->SetObject(nullptr, id), S_OK);
  EXPECT_EQ(Text(kNameEdit), "Pear tart");
  EXPECT_EQ(Text(kDescriptionEdit), "Baked in June");
  EXPECT_TRUE(IsWindowEnabled(Edit(kNameEdit)));
  EXPECT_TRUE(IsWindowEnabled(Edit(kDescriptionEdit)));
  EXPECT_FALSE(ButtonEnabled(kCommitCommand));
  EXPECT_FALSE(ButtonEnabled(kRevertCommand));
  // Typing enables both; revert restores both texts and disables them.
  Type(kNameEdit, " with cream");
  Type(kDescriptionEdit, " and July");
  EXPECT_TRUE(Form().Dirty());
  // The toolbar draws its two pictures, the tick in green.
  const QImage shot = Form().Widget()->grab().toImage();
  const std::string folder = tamsel::testing::BuildDir() + "/test-output";
  CreateDirectories(folder);
  shot.save(QString::fromStdString(folder + "/name_editor.png"));
  bool tick = false;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) tick = tick || shot.pixelColor(x, y) == QColor(0x20, 0x80, 0x30);
  EXPECT_TRUE(tick);
  EXPECT_TRUE(ButtonEnabled(kCommitCommand));
  EXPECT_TRUE(ButtonEnabled(kRevertCommand));
  Press(kRevertCommand);
  EXPECT_EQ(Text(kNameEdit), "Pear tart");
  EXPECT_EQ(Text(kDescriptionEdit), "Baked in June");
  EXPECT_FALSE(ButtonEnabled(kCommitCommand));

  // Commit writes both.
  Type(kNameEdit, " with cream");
  Type(kDescriptionEdit, " and July");
  Press(kCommitCommand);
  EXPECT_FALSE(Form().Dirty());
  EXPECT_FALSE(ButtonEnabled(kCommitCommand));
  EXPECT_EQ(ObjectFace(id).GetName(), "Pear tart with cream");
  EXPECT_EQ(Read(id, PropID_Description), "Baked in June and July");

  // Return released in the name edit commits; in the description edit it also breaks the line.
  Type(kNameEdit, "!");
  QTest::keyClick(EditWidget(kNameEdit), Qt::Key_Return);
  EXPECT_EQ(ObjectFace(id).GetName(), "Pear tart with cream!");
  Type(kDescriptionEdit, "");
  QTest::keyClick(EditWidget(kDescriptionEdit), Qt::Key_Return);
  Type(kDescriptionEdit, "x");
  QTest::keyClick(EditWidget(kDescriptionEdit), Qt::Key_Return);
  EXPECT_EQ(Read(id, PropID_Description), "Baked in June and July\nx\n");
  EXPECT_EQ(static_cast<IPelPersist*>(control_)->Revert(), S_OK);
  EXPECT_EQ(Text(kDescriptionEdit), "Baked in June and July\nx\n");
}

// A rename made elsewhere (as the picker makes it) replaces the name, typed text included; a change
// of another object is ignored; the shown object's description changed elsewhere is read again.
TEST_F(NameEditorTest, FollowsARenameMadeInThePickerAndChangesOfTheShownObjectOnly) {
  const GUID id = NewObject("Quince", "Yellow");
  const GUID other = NewObject("Medlar", "Brown");
  MakeControl();
  static_cast<IPelPersist*>(control_)->SetObject(nullptr, id);
  Type(kNameEdit, " typed");
  ASSERT_TRUE(NamePropBinder(id).SetName("Quince jelly"));
  EXPECT_TRUE(RunUntil([&] { return Text(kNameEdit) == "Quince jelly"; }, kWaitMs));
  ASSERT_TRUE(NamePropBinder(other).SetName("Medlar jam"));
  Write(id, PropID_Description, "Golden");
  PropEventCrier().PropChanged(guid(id), guid(PropID_Description));
  EXPECT_TRUE(RunUntil([&] { return Text(kDescriptionEdit) == "Golden"; }, kWaitMs));
  EXPECT_EQ(Text(kNameEdit), "Quince jelly") << "the other object's rename is not shown";
  EXPECT_EQ(control_->OnPropChange(other, PropID_Name), S_OK);
  EXPECT_EQ(Text(kNameEdit), "Quince jelly");
}

// Regression: a category renamed as the tree renames it, or by another program, kept its old name
// in the editor: a category's rename is announced as a change of the tree, not of a property.
TEST_F(NameEditorTest, FollowsACategorysRenameMadeInTheTreeOrByAnotherProgram) {
  const GUID bulbs = NewCategory(ArkID_MyNewClips, "Bulbs");
  MakeControl();
  static_cast<IPelPersist*>(control_)->SetObject(nullptr, bulbs);
  ASSERT_EQ(Text(kNameEdit), "Bulbs");
  Interface<ICategory> category = services_->GetCategory(bulbs);
  ASSERT_FALSE(category.IsEmpty());
  ASSERT_EQ(category.p->SetName("Tulip bulbs"), S_OK);
  EXPECT_TRUE(RunUntil([&] { return Text(kNameEdit) == "Tulip bulbs"; }, kWaitMs))
      << Text(kNameEdit);

  tamsel::testing::ChildProcess other(SERVER_TEST_CLIENT_PATH, {});
  ASSERT_TRUE(other.Started());
  other.Send("rename " + GuidToString(bulbs) + " Crocus");
  EXPECT_EQ(other.ReadLine().value_or(""), "0x00000000");
  EXPECT_TRUE(RunUntil([&] { return Text(kNameEdit) == "Crocus"; }, kWaitMs)) << Text(kNameEdit);
  other.Send("quit");
  other.Wait();
}

// Naming another object while edits are pending commits them to the object shown, and the change
// is announced for that object, not for the new one.
TEST_F(NameEditorTest, EditsPendingOnARebindGoToTheObjectTheyWereMadeFor) {
  const GUID first = NewObject("First", "one");
  const GUID second = NewObject("Second", "two");
  MakeControl();
  static_cast<IPelPersist*>(control_)->SetObject(nullptr, first);
  StartLog();
  Type(kDescriptionEdit, " more");
  static_cast<IPelPersist*>(control_)->SetObject(nullptr, second);
  EXPECT_EQ(Read(first, PropID_Description), "one more");
  EXPECT_EQ(Read(second, PropID_Description), "two");
  EXPECT_EQ(Text(kDescriptionEdit), "two");
  EXPECT_TRUE(RunUntil([&] { return log_->Has(first, PropID_Description); }, kWaitMs));
  EXPECT_FALSE(log_->Has(second, PropID_Description));
}

// An object named before the control has a window is shown when the window is made, by id or as
// an item.
TEST_F(NameEditorTest, AnObjectNamedBeforeTheWindowIsBoundWhenTheFormIsMade) {
  const GUID id = NewObject("Early", "named first");
  control_ = new StdAnnotation;
  control_->AddRef();
  static_cast<IPelPersist*>(control_)->SetObject(nullptr, id);
  MakeControl();
  EXPECT_EQ(Text(kNameEdit), "Early");
  EXPECT_EQ(Form().BoundId(), id);
  control_->DestroyControlWindow();

  const GUID item = NewObject("Item", "as an item");
  PelItemFace face{guid(item)};
  EXPECT_EQ(static_cast<IActionControl*>(control_)->SetObject(face.p), S_OK);
  MakeControl();
  EXPECT_EQ(Text(kNameEdit), "Item");
  EXPECT_EQ(static_cast<IActionControl*>(control_)->SetObject(nullptr), E_INVALIDARG);
}

// Without the rename right the name cannot be edited, the description can; an object that cannot
// be opened cannot be edited at all.
TEST_F(NameEditorTest, RightsAndUnreachableObjectsDecideWhatCanBeEdited) {
  const GUID id = NewObject("Fixed", "free");
  AccessRights::SetRightsOf(id, SuggestedRights{OwnerID_Stock, 0x01});
  MakeControl();
  static_cast<IPelPersist*>(control_)->SetObject(nullptr, id);
  EXPECT_FALSE(IsWindowEnabled(Edit(kNameEdit)));
  EXPECT_TRUE(IsWindowEnabled(Edit(kDescriptionEdit)));
  GUID missing = GUID_NULL;
  missing.Data1 = 0x5EA7C4;
  static_cast<IPelPersist*>(control_)->SetObject(nullptr, missing);
  EXPECT_EQ(Text(kNameEdit), kCannotEdit);
  EXPECT_EQ(Text(kDescriptionEdit), "");
  EXPECT_FALSE(IsWindowEnabled(Edit(kNameEdit)));
  EXPECT_FALSE(IsWindowEnabled(Edit(kDescriptionEdit)));
}

// The focus: none until an edit takes it, then the site hears of it; once it leaves the form, none.
TEST_F(NameEditorTest, HasFocusWhileAnEditHoldsItAndTellsItsSite) {
  struct Site : ComObject<IInputObjectSite> {
    std::vector<BOOL> reports;
    HRESULT OnFocusChangeIS(IUnknown*, BOOL gained) override {
      reports.push_back(gained);
      return S_OK;
    }
  };
  auto* site = new Site;
  site->AddRef();
  const GUID id = NewObject("Focus", "");
  MakeControl();
  static_cast<IPelPersist*>(control_)->SetObject(nullptr, id);
  Window other;
  ASSERT_TRUE(other.Create(frame_.Handle(), RECT{0, 200, 50, 220}, 9, WS_CHILD | WS_VISIBLE));
  other.Widget()->setFocusPolicy(Qt::StrongFocus);
  IInputObject* input = control_;
  IObjectWithSite* withSite = control_;
  void* none = nullptr;
  EXPECT_EQ(withSite->GetSite(IID_IUnknown, &none), E_FAIL);
  EXPECT_EQ(withSite->SetSite(static_cast<IInputObjectSite*>(site)), S_OK);
  EXPECT_EQ(input->HasFocusIO(), S_FALSE);
  EXPECT_EQ(input->UIActivateIO(TRUE, nullptr), S_OK);
  EXPECT_TRUE(RunUntil([&] { return input->HasFocusIO() == S_OK; }));
  SetFocus(Edit(kDescriptionEdit));
  RunUntil([] { return false; }, 100);
  EXPECT_EQ(input->HasFocusIO(), S_OK) << "from edit to edit it stays";
  SetFocus(other.Handle());
  EXPECT_TRUE(RunUntil([&] { return input->HasFocusIO() == S_FALSE; }));
  ASSERT_FALSE(site->reports.empty());
  EXPECT_EQ(site->reports.front(), TRUE);
  EXPECT_EQ(site->reports.back(), FALSE);
  withSite->SetSite(nullptr);
  site->Release();
}

}  // namespace
}  // namespace annotationtest
