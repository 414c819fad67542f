// The fixture of the picker tree's window tests: the stand-in tree of TreeTest shown by an
// ArkTreeWnd inside a parent window that records the notifications it gets.
#pragma once

#include <QTest>
#include <QWidget>
#include <memory>
#include <vector>

#include "picker/ArkChooser/ArkTreeView.h"
#include "picker/ArkChooser/ArkTreeWnd.h"
#include "picker/tests/recording_parent.h"
#include "picker/tests/tree_fixture.h"
#include "platform/ui/window.h"
#include "testsupport/ui_test.h"

namespace pickertest {

class TreeWindowTest : public TreeTest {
 protected:
  void TearDown() override {
    tree.reset();
    parent.reset();
    tamsel::testing::RunPending();
    TreeTest::TearDown();
  }

  // The tree's window, a child filling a shown parent of 300 x 300 pixels.
  void Open(bool showRoot = false, bool objects = false, bool checkBoxes = false) {
    auto made = std::make_unique<ArkTreeCore>(std::make_unique<FakeSource>(data));
    made->SetActionFirer(&control->points);
    const TreeOptions defaults;
    made->SetOptions(defaults.a | (objects ? 0x100 : 0), defaults.b | (checkBoxes ? 0x100 : 0), 0);
    parent = std::make_unique<RecordingParent>();
    ASSERT_TRUE(parent->Create(nullptr, RECT{40, 40, 340, 340}, 0, WS_OVERLAPPEDWINDOW));
    tree = std::make_unique<ArkTreeWnd>(std::move(made));
    tree->SetInitialRoot(kRoot, showRoot);
    ASSERT_TRUE(tree->Create(parent->Handle(), RECT{0, 0, 300, 300}, 3827, WS_CHILD | WS_VISIBLE));
    parent->Widget()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(parent->Widget()));
    view = tree->View();
    view->expandAll();
    tamsel::testing::RunPending();
  }
  ArkTreeCore& Core() { return tree->Core(); }
  ArkNode* Shown(const std::string& name) {
    ArkNode* found = nullptr;
    ArkTreeItems::Walk(&Core().RootPosition(), [&](ArkNode* node) {
      if (!found && node->info.name == name) found = node;
      return !found;
    });
    return found;
  }
  // The middle of an item's label, or of its check box.
  QPoint LabelPoint(const std::string& name) { return view->LabelRect(Shown(name)).center(); }
  QPoint BoxPoint(const std::string& name) {
    return view->LabelRect(Shown(name)).topLeft() + QPoint(-26, 8);
  }
  void ClickAt(QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, keys, at);
    tamsel::testing::RunPending();
  }
  std::vector<std::string> Selected() {
    std::vector<std::string> names;
    for (ArkNode* node : Core().Selection()) names.push_back(node->info.name);
    return names;
  }

  std::unique_ptr<RecordingParent> parent;
  std::unique_ptr<ArkTreeWnd> tree;
  ArkTreeView* view = nullptr;
};

}  // namespace pickertest
