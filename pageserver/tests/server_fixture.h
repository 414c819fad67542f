// The fixture of the page server's tests with the real database server: the components of the
// build tree registered (SchemePages and the envelopes among them), a populated
// database with the stock user tree, the UI-categories handler started, the installed page style,
// and tamsel-fetch run as a child process (the program itself asking).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "Tools/setup/InstallationSettings.h"
#include "client/PelItemFace.h"
#include "client/PelServices.h"
#include "client/StockIds.h"
#include "client/StockWeb.h"
#include "curator/interfaces/TaskControl.h"
#include "curator/server/tests/server_process_fixture.h"
#include "pageserver/SchemePages/IntroHelp.h"
#include "platform/base/files.h"
#include "store/interfaces/CoreKinds.h"
#include "store/interfaces/PelItem.h"
#include "store/interfaces/TypedHandlers.h"
#include "testsupport/populate_database.h"
#include "userarks/interfaces/UIArks.h"

namespace pageservertest {

struct Fetched {
  int exitCode = -1;
  std::string output;  // standard output and error
};

// The desktop's opener stood in for while the object lives: an "xdg-open" first in PATH that
// writes each address it is given as a line of its log. What a command opens comes there.
class RecordingOpener {
 public:
  explicit RecordingOpener(const std::string& folder)
      : log_(folder + "/opened.txt"), oldPath_(getenv("PATH") ? getenv("PATH") : "") {
    const std::string bin = folder + "/bin";
    EXPECT_TRUE(CreateDirectories(bin));
    EXPECT_TRUE(WriteFileAtomically(bin + "/xdg-open",
                                    "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log_ + "'\n", 0755));
    setenv("PATH", (bin + ":" + oldPath_).c_str(), 1);
  }
  ~RecordingOpener() { setenv("PATH", oldPath_.c_str(), 1); }
  RecordingOpener(const RecordingOpener&) = delete;
  RecordingOpener& operator=(const RecordingOpener&) = delete;

  // The addresses opened so far, a line each.
  std::string Log() const { return ReadWholeFile(log_).value_or(""); }

 private:
  const std::string log_;
  const std::string oldPath_;
};

// tamsel-fetch with the arguments, its output as it wrote it.
inline Fetched Fetch(const std::vector<std::string>& args) {
  tamsel::testing::ChildProcess fetch(tamsel::testing::Canonical(TAMSEL_FETCH_PATH), args, true);
  Fetched result;
  while (std::optional<std::string> line = fetch.ReadLine(60000)) result.output += *line + "\n";
  result.exitCode = fetch.WaitExitCode().value_or(-1);
  return result;
}

class PageServerTest : public servertest::CuratorServerTest {
 protected:
  void SetUp() override {
    CuratorServerTest::SetUp();
    std::string failure;
    ASSERT_TRUE(tamsel::setup::WriteInstallationSettings(
        tamsel::testing::BuildDir() + "/share/tamsel", &failure))
        << failure;
  }
  void TearDown() override {
    if (services_) {
      if (Face<ICurator> server = services_->GetCurator(); server.p) ForceShutdown(server.p);
      services_.reset();
    }
    CuratorServerTest::TearDown();
  }

  // The database, populated, with the stock user tree and (unless told otherwise) its cache
  // handler started by the test (else the scheduler starts it with the first session).
  void MakePopulatedDatabase(bool startCache = true) {
    MakeDatabase();
    ASSERT_TRUE(tamsel::testing::PopulateDatabase(tamsel::testing::InstalledLibraries()).ok);
    services_ = std::make_unique<PelServices>();
    ASSERT_TRUE(services_->CreateStockUserTree());
    if (!startCache) return;
    IUnknown* handler = services_->GetUICategories(ArkID_CategoryTree);
    ASSERT_NE(handler, nullptr);
    Face<ITaskControl> control;
    ASSERT_EQ(handler->QueryInterface(IID_OF(ITaskControl), reinterpret_cast<void**>(&control.p)),
              S_OK);
    handler->Release();
    ASSERT_EQ(control->Startup(), S_OK);
  }

  // A new subcategory of the parent with the name; its id.
  GUID NewCategory(const GUID& parent, const char* name) {
    Interface<ICategory> category = services_->CreateCategory(GUID_NULL, parent, name);
    GUID id = GUID_NULL;
    if (!category.IsEmpty()) category.p->GetID(&id);
    return id;
  }
  // A new stored object filed in the category; its id.
  GUID NewObjectIn(const GUID& category) {
    Face<IPelItem> item;
    item.p = PelServices::CoCreateA<IPelItem>(CLSID_PelItem);
    GUID id = GUID_NULL;
    if (item.p) {
      EXPECT_EQ(item->CreateInCategory(category, &id), S_OK);
    }
    return id;
  }
  // A new object of "My New Clips" whose description web (a new link-only web of the source) is
  // its intro help; the object's id, the web's in *web.
  GUID NewObjectWithHelp(const char* source, GUID* web = nullptr) {
    const GUID owner = NewObjectIn(ArkID_MyNewClips);
    FacePtr<StockWeb> help = MakeStockWeb(source, 1, 0);
    EXPECT_NE(help->id, GUID_NULL);
    PelItemFace item{guid(owner)};
    FaceQI<IGuidHandler> guids;
    EXPECT_TRUE(item.AggregateHandler(guid(ArkID_Guid), -1, guids));
    if (!guids.IsEmpty()) {
      EXPECT_EQ(guids->GuidToProp(PropID_DescriptionWeb, help->id), S_OK);
      EXPECT_EQ(item->Commit(), S_OK);
    }
    if (web) *web = help->id;
    return owner;
  }
  static bool HelpInstalled(const GUID& owner) {
    StockDescriptionWeb web(owner);
    return IsIntroHelpInstalled(web);
  }

  std::unique_ptr<PelServices> services_;
};

}  // namespace pageservertest
