// The picker control hosted by class id in a host window of the test, over the real server: its
// interfaces, an advised recording sink, and what its tree shows.
#pragma once

#include <QAbstractItemModel>
#include <QTreeView>

#include "client/GuidListFace.h"
#include "picker/interfaces/ArkChooser.h"
#include "picker/tests/action_fakes.h"
#include "picker/tests/picker_server_fixture.h"
#include "picker/tests/recording_parent.h"
#include "platform/ui/control_host.h"
#include "platform/ui/window_api.h"
#include "testsupport/tree_rows.h"

namespace pickertest {

class PickerControlTest : public PickerServerTest {
 protected:
  void TearDown() override {
    if (picker.HasControl()) picker.Destroy();
    chooser.Release();
    selection.Release();
    sink.Release();
    host.reset();
    PickerServerTest::TearDown();
  }

  void Host() {
    host = std::make_unique<RecordingParent>();
    ASSERT_TRUE(host->Create(nullptr, RECT{30, 30, 350, 450}, 0, WS_OVERLAPPEDWINDOW));
    ASSERT_EQ(
        picker.Create(CLSID_ArkChooser, host->Handle(), RECT{0, 0, 300, 400}, kArkChooserWindowId),
        S_OK);
    host->Widget()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host->Widget()));
    ASSERT_EQ(picker.Query(&chooser.p), S_OK);
    ASSERT_EQ(picker.Query(&selection.p), S_OK);
    sink = new RecordingSink;
    DWORD cookie = 0;
    ASSERT_EQ(picker.Advise(IID_OF(IActionConfirm), static_cast<IActionConfirm*>(sink.p), &cookie),
              S_OK);
    ASSERT_EQ(picker.Advise(IID_OF(IActionNotify), static_cast<IActionNotify*>(sink.p), &cookie),
              S_OK);
  }
  QTreeView* Tree() {
    Window* control = Window::FromHandle(picker.ControlWindow());
    return control ? control->Widget()->findChild<QTreeView*>() : nullptr;
  }
  std::vector<std::string> Shown() {
    std::vector<std::string> names;
    QTreeView* tree = Tree();
    if (!tree || !tree->model()) return names;
    for (int i = 0; i < tree->model()->rowCount(); ++i)
      names.push_back(tree->model()->index(i, 0).data().toString().toStdString());
    return names;
  }
  bool ShowsEventually(const std::vector<std::string>& names) {
    return RunUntil([&] { return Shown() == names; }, 20000);
  }
  // The row of the item at the path of names, its parents expanded; invalid when it does not
  // show within a while.
  QModelIndex Find(const std::vector<std::string>& path) {
    return tamsel::testing::TreeRowAt(Tree(), path, 20000);
  }
  // A point on the item's label, in the tree's viewport.
  QPoint LabelPoint(const QModelIndex& index) {
    const QRect cell = Tree()->visualRect(index);
    return QPoint(cell.left() + 40, cell.center().y());
  }
  void Click(const QModelIndex& index, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, keys, LabelPoint(index));
  }
  // A command of the picker's toolbar or context menu, as the toolbar sends it.
  void Command(UINT id) {
    HWND pane = GetDlgItem(picker.ControlWindow(), 3826);
    ::SendMessage(pane, WM_COMMAND, MAKEWPARAM(id, 0), 0);
  }
  std::vector<GUID> Selected() {
    Face<IIdBag> bag;
    EXPECT_EQ(selection->GetSelected(&bag.p), S_OK);
    return IdsOf(bag.p);
  }
  static Face<IIdBag> Bag(const std::vector<GUID>& ids) {
    Face<IIdBag> bag;
    CoCreateInstance(CLSID_IdBag, nullptr, CLSCTX_INPROC_SERVER, IID_OF(IIdBag),
                     reinterpret_cast<void**>(&bag.p));
    for (const GUID& id : ids) bag->Insert(id);
    return bag;
  }

  std::unique_ptr<RecordingParent> host;
  ControlHost picker;
  Face<IArkChooser> chooser;
  Face<IArkChooserSelection> selection;
  Face<RecordingSink> sink;
};

}  // namespace pickertest
