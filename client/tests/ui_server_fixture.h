// The fixture of the tests of actions and transfers: the object faces' fixture (a server object in
// this process over the real store libraries, PelItem, the name index and the stand-in
// envelopes, the database populated) with the user-interface layer's application made before the
// runtime starts, the test control and the stand-in action handler registered. Windows left open
// are closed at the end.
#pragma once

#include <QApplication>
#include <QWidget>

#include "client/tests/object_faces_fixture.h"
#include "platform/ui/ui_application.h"
#include "testsupport/ui_test.h"

namespace clienttest {

class UiServerTest : public ObjectFacesTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureUiApplication());
    ObjectFacesTest::SetUp();
    for (const char* path : {TEST_CONTROL_PATH, FAKE_ACTION_HANDLER_PATH})
      ASSERT_EQ(
          tamsel::testing::CallEntryPoint(tamsel::testing::Canonical(path), "DllRegisterServer"),
          S_OK)
          << path;
  }
  void TearDown() override {
    for (QWidget* widget : QApplication::topLevelWidgets()) widget->deleteLater();
    tamsel::testing::RunPending();
    ObjectFacesTest::TearDown();
  }

  // A new subcategory of the root with the name.
  GUID NewCategory(const char* name) {
    Face<ICategory> root = Root();
    Face<ICategory> made = NewSubcat(root.p, name);
    return made.p ? IdOf(made.p) : GUID_NULL;
  }
};

}  // namespace clienttest
