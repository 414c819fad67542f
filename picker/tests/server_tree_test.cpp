// The picker tree over the real database server, in a window on the offscreen platform: it loads
// the user's category tree from the category cache through proxies, and follows the categories
// another client process creates, renames and forgets.
#include <QAbstractItemModel>
#include <QTest>

#include "picker/ArkChooser/ArkTreeView.h"
#include "picker/ArkChooser/ArkTreeWnd.h"
#include "picker/tests/picker_server_fixture.h"
#include "platform/ui/ui_application.h"
#include "testsupport/ui_test.h"

namespace {

using tamsel::testing::RunUntil;

// Hosts an ArkTreeWnd straight in a plain window, over the server and stock tree that the base
// fixture sets up, so the rows come from the real category cache.
class ServerTreeTest : public pickertest::PickerServerTest {
 protected:
  // The picker goes before the window it was created in, and both go before the base class deletes
  // leftover top-level widgets and shuts the server down.
  void TearDown() override {
    picker_.reset();
    parent_.reset();
    PickerServerTest::TearDown();
  }

  void OpenPicker() {
    parent_ = std::make_unique<Window>();
    ASSERT_TRUE(parent_->Create(nullptr, RECT{20, 20, 320, 420}, 0, WS_OVERLAPPEDWINDOW));
    picker_ = std::make_unique<ArkTreeWnd>();
    ASSERT_TRUE(
        picker_->Create(parent_->Handle(), RECT{0, 0, 300, 400}, 3827, WS_CHILD | WS_VISIBLE));
    parent_->Widget()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(parent_->Widget()));
  }
  // The names under the root (or under the top-level item of that name), in the view's order.
  std::vector<std::string> Shown(const char* under = nullptr) {
    QAbstractItemModel* model = picker_->View()->model();
    QModelIndex parent;
    // While no top-level item has the name, parent stays invalid and the root's own rows are
    // listed. A wait for {"Inner"} under "Archive" therefore compares unequal and keeps polling
    // until the rename shows.
    if (under)
      for (int i = 0; i < model->rowCount(); ++i)
        if (model->index(i, 0).data().toString() == under) parent = model->index(i, 0);
    std::vector<std::string> names;
    for (int i = 0; i < model->rowCount(parent); ++i)
      names.push_back(model->index(i, 0, parent).data().toString().toStdString());
    return names;
  }
  bool ShowsEventually(const std::vector<std::string>& names, const char* under = nullptr) {
    // The model is read afresh on each try and the whole list must match, order included, so an
    // extra, missing or misplaced row keeps the wait going.
    return RunUntil([&] { return Shown(under) == names; }, 20000);
  }
  static std::string Ask(servertest::ChildProcess& client, const std::string& command) {
    client.Send(command);
    // A missing answer becomes "none", whose 4 characters fail the length checks on new ids.
    return client.ReadLine().value_or("none");
  }

  std::unique_ptr<Window> parent_;
  std::unique_ptr<ArkTreeWnd> picker_;
};

TEST_F(ServerTreeTest, ThePickerFollowsCategoriesAnotherProcessCreatesRenamesAndForgets) {
  OpenPicker();
  ASSERT_TRUE(ShowsEventually({"Favorites", "My New Clips", "Removed Items", "Saved Searches"}))
      << testing::PrintToString(Shown());
  EXPECT_TRUE(picker_->Core().IsLive());
  EXPECT_FALSE(picker_->View()->ShowsNotLive());

  auto changer = Client("Changer");
  const std::string tree = GuidToString(ArkID_CategoryTree);
  const std::string work = Ask(*changer, "create " + tree + " Work");
  // An id in text form has 38 characters: 32 hex digits, 4 hyphens and 2 braces.
  ASSERT_EQ(work.size(), 38u) << work;
  EXPECT_TRUE(
      ShowsEventually({"Favorites", "My New Clips", "Removed Items", "Saved Searches", "Work"}))
      << testing::PrintToString(Shown());
  const std::string inner = Ask(*changer, "create " + work + " Inner");
  ASSERT_EQ(inner.size(), 38u) << inner;
  EXPECT_TRUE(ShowsEventually({"Inner"}, "Work")) << testing::PrintToString(Shown("Work"));

  // The new name also moves the row: "Work" stood last, "Archive" is expected first.
  EXPECT_EQ(Ask(*changer, "rename " + work + " Archive"), servertest::Hex(S_OK));
  EXPECT_TRUE(
      ShowsEventually({"Archive", "Favorites", "My New Clips", "Removed Items", "Saved Searches"}))
      << testing::PrintToString(Shown());
  // The subcategory must still be found beneath its renamed parent.
  EXPECT_TRUE(ShowsEventually({"Inner"}, "Archive"));

  EXPECT_EQ(Ask(*changer, "forget " + tree + " " + work), servertest::Hex(S_OK));
  EXPECT_TRUE(ShowsEventually({"Favorites", "My New Clips", "Removed Items", "Saved Searches"}))
      << testing::PrintToString(Shown());
}

}  // namespace
