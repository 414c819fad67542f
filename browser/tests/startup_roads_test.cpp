// The browser's start without a server or database it can reach: the start-up failure message,
// and the runtime left as it was found.
#include <gtest/gtest.h>

#include "Common/tests/report_fixture.h"
#include "browser/Tamsel/ArkBrowser.h"
#include "browser/Tamsel/TundraApp.h"
#include "platform/com/com.h"
#include "platform/ui/ui_application.h"

namespace browsertest {
namespace {

class StartupRoads : public commontest::ReportTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureUiApplication());
    ReportTest::SetUp();
    Configure(0, kReportFailure);
  }
};

TEST_F(StartupRoads, NothingInstalledEndsTheStartWithTheFailureMessageAndCOMUninitialised) {
  {
    TundraApp app;
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.Frame(), nullptr);
    app.ExitInstance();
  }
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, "Startup Failure");
  EXPECT_NE(Boxes()[0].text.find("There was a failure"), std::string::npos) << Boxes()[0].text;
  bool logged = false;
  for (const std::string& line : LogLines())
    logged = logged || line.find("Failed to create the database.") != std::string::npos;
  EXPECT_TRUE(logged);
  // The start initialised the runtime once and undid it once.
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  CoUninitialize();
  EXPECT_EQ(theFrame, nullptr);
}

}  // namespace
}  // namespace browsertest
