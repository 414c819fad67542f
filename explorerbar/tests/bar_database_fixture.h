// What the bar's tests with the real server share: the build tree's components registered, the
// web engine prepared and the application made, and, when asked, a populated database with the
// stock user tree and its cache and the clippings folder recorded.
#pragma once

#include "Common/PrimaryDB.h"
#include "pageserver/tests/server_fixture.h"
#include "platform/ui/ui_application.h"
#include "platform/web/view/web_engine.h"

namespace webpanetest {

class BarDatabaseTest : public pageservertest::PageServerTest {
 protected:
  void SetUpServer(bool database) {
    std::string failure;
    ASSERT_TRUE(tamsel::testing::RegisterCuratorServer(&failure)) << failure;
    PrepareWebEngine();
    ASSERT_TRUE(EnsureUiApplication());
    PageServerTest::SetUp();
    if (!database) return;
    MakePopulatedDatabase();
    SetWebClippingsPath(home() + "/Clips");
  }
};

}  // namespace webpanetest
