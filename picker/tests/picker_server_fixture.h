// The fixture of the picker's tests with the real server: the server program and every component
// library of the build registered, the database populated with the stock user tree and a folder
// for the web clippings' pages, the UI-categories handler running; helpers that make categories
// and named objects and talk to helper processes.
#pragma once

#include <signal.h>

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "client/FileObjectFace.h"
#include "client/PelServices.h"
#include "Tools/setup/ComponentRegistration.h"
#include "client/StockIds.h"
#include "curator/server/tests/server_process_fixture.h"
#include "picker/ArkChooser/PickerIds.h"
#include "picker/tests/dialog_answer.h"
#include "platform/ui/ui_application.h"
#include "testsupport/clippings_database.h"
#include "testsupport/ui_test.h"
#include "userarks/interfaces/UIArks.h"

namespace pickertest {

using tamsel::testing::RunPending;
using tamsel::testing::RunUntil;

// The lines a helper process answers on its standard output.
class LineChannel {
 public:
  explicit LineChannel(QProcess& process) : process_(process) {}
  // The next line; "(none)" when none comes within a while.
  std::string Next() {
    RunUntil(
        [&] {
          buffer_ += process_.readAllStandardOutput().toStdString();
          return buffer_.find('\n') != std::string::npos;
        },
        20000);
    const size_t end = buffer_.find('\n');
    if (end == std::string::npos) return "(none)";
    const std::string line = buffer_.substr(0, end);
    buffer_.erase(0, end + 1);
    return line;
  }
  // Sends the line; the line answered.
  std::string Ask(const std::string& line) {
    process_.write((line + "\n").c_str());
    return Next();
  }

 private:
  QProcess& process_;
  std::string buffer_;
};

class PickerServerTest : public servertest::CuratorServerTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureUiApplication());
    CuratorServerTest::SetUp();
    MakeDatabase();
    ASSERT_TRUE(tamsel::testing::PopulateWithClippingsFolder(home() + "/Clips"));
    services = std::make_unique<PelServices>();
    ASSERT_TRUE(services->CreateStockUserTree());
    Interface<ICategory> tree = services->GetCategory(ArkID_CategoryTree);
    ASSERT_FALSE(tree.IsEmpty());
    ASSERT_EQ(tree->QueryInterface(IID_OF(ITaskControl), reinterpret_cast<void**>(&handler.p)),
              S_OK);
    ASSERT_EQ(handler->Startup(), S_OK);
  }
  void TearDown() override {
    for (QWidget* widget : QApplication::topLevelWidgets()) widget->deleteLater();
    RunPending();
    if (handler.p) handler->Shutdown();
    handler.Release();
    if (services) {
      Face<ICurator> server = services->GetCurator();
      const pid_t pid = tamsel::testing::PublishedServerPid(CLSID_Curator);
      if (server.p) ForceShutdown(server.p);
      server.Release();
      services.reset();
      if (pid) {
        EXPECT_TRUE(tamsel::testing::WaitUntilGone(pid));
      }
    }
    CuratorServerTest::TearDown();
  }

  // Stops the server (it commits what it holds) and starts it again through the test's faces:
  // what the test made survives a kill from then on. The category cache is stored with the
  // server: it is waited for until it holds the categories given.
  void RestartServer(std::initializer_list<GUID> cached) {
    StopServer(cached);
    ReconnectServices();
  }
  // Stops the server as RestartServer does and lets the test's faces go: no program of Tamsel
  // runs afterwards, until the test makes its faces again (ReconnectServices).
  void StopServer(std::initializer_list<GUID> cached) {
    for (const GUID& id : cached) {
      ASSERT_TRUE(RunUntil([&] {
        IUnknown* found = services->GetUICategories(ArkID_CategoryTree);
        auto* arks = static_cast<IUIArks*>(found);
        const bool holds = arks && arks->HasCategory(id) == S_OK;
        if (found) found->Release();
        return holds;
      }));
    }
    const pid_t pid = tamsel::testing::PublishedServerPid(CLSID_Curator);
    Face<ICurator> server = services->GetCurator();
    ASSERT_NE(server.p, nullptr);
    if (handler.p) handler->Shutdown();
    handler.Release();
    ForceShutdown(server.p);
    server.Release();
    services.reset();
    if (pid) {
      ASSERT_TRUE(tamsel::testing::WaitUntilGone(pid));
    }
  }
  // Kills the server process, as a crash would, and waits until it is gone.
  void KillServer() {
    const pid_t pid = tamsel::testing::PublishedServerPid(CLSID_Curator);
    ASSERT_NE(pid, 0);
    kill(pid, SIGKILL);
    ASSERT_TRUE(tamsel::testing::WaitUntilGone(pid));
  }
  // Kills the server and makes a new one fail to start: calls find it gone for good.
  void KillServerAndRefuseItsStart() {
    KillServer();
    std::string failure;
    ASSERT_TRUE(tamsel::setup::RegisterServerProgram(home() + "/no-server-here", &failure));
  }
  // The server may start again, a moment later (the server object's handler of this process
  // tries again after a second).
  void LetServerStartAgain() {
    std::string failure;
    ASSERT_TRUE(tamsel::testing::RegisterCuratorServer(&failure)) << failure;
    RunUntil([] { return false; }, 1200);
  }
  // The user was told, once, that the server cannot be reached (the box is then forgotten).
  void ExpectToldServerUnreachable() {
    EXPECT_TRUE(RunUntil([&] { return !Boxes().empty(); }));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, kServerUnreachableText);
    Boxes().clear();
  }
  // The test's faces on the server made again, on the server that runs now (started as needed),
  // and the UI-categories handler started there.
  void ReconnectServices() {
    handler.Release();
    services = std::make_unique<PelServices>();
    Interface<ICategory> tree = services->GetCategory(ArkID_CategoryTree);
    ASSERT_FALSE(tree.IsEmpty());
    ASSERT_EQ(tree->QueryInterface(IID_OF(ITaskControl), reinterpret_cast<void**>(&handler.p)),
              S_OK);
    handler->Startup();
  }

  Interface<ICategory> Category(const GUID& id) { return services->GetCategory(id); }
  // A new category under the parent with the name; its id.
  GUID NewCategory(const GUID& parent, const std::string& name) {
    Interface<ICategory> under = Category(parent);
    Face<ICategory> made;
    GUID id = GUID_NULL;
    if (!under.IsEmpty() && SUCCEEDED(under->CreateSubcat(&made.p)) && made.p &&
        SUCCEEDED(made->SetName(name.c_str())))
      made->GetID(&id);
    return id;
  }
  // A new object of a file of that name, standing in the categories given; its id.
  GUID NewObject(const std::string& name, const std::vector<GUID>& in) {
    const std::string path = home() + "/" + name;
    std::ofstream(path) << name;
    FileObjectFace object(path);
    if (!object.CreateForPath(path)) return GUID_NULL;
    object.SetName(name);
    for (const GUID& category : in) {
      Interface<ICategory> holder = Category(category);
      if (!holder.IsEmpty()) holder->AddObject(object.id);
    }
    return object.id;
  }
  // Whether the category holds the object, or the subcategory.
  bool Holds(const GUID& category, const GUID& id) {
    Interface<ICategory> holder = Category(category);
    if (holder.IsEmpty()) return false;
    Face<IObjectEnum> objects;
    if (SUCCEEDED(holder->ListDecreed(&objects.p)) && objects.p && objects->HasObject(id) == S_OK)
      return true;
    Face<ICategoryEnum> subcats;
    return SUCCEEDED(holder->ListSubcats(&subcats.p)) && subcats.p &&
           subcats->HasObject(id) == S_OK;
  }
  std::string NameOf(const GUID& category) {
    Interface<ICategory> found = Category(category);
    char* text = nullptr;
    std::string name;
    if (!found.IsEmpty() && SUCCEEDED(found->GetName(&text)) && text) name = text;
    CoTaskMemFree(text);
    return name;
  }
  // Calls each(name, id) for the subcategories, in their order, while it answers true.
  void EachSubcat(const GUID& parent,
                  const std::function<bool(const std::string&, const GUID&)>& each) {
    Interface<ICategory> holder = Category(parent);
    Face<ICategoryEnum> subcats;
    if (holder.IsEmpty() || FAILED(holder->ListSubcats(&subcats.p)) || !subcats.p) return;
    while (subcats->HasMore() == S_OK) {
      Face<ICategory> next;
      if (FAILED(subcats->GetNext(&next.p)) || !next.p) break;
      char* text = nullptr;
      GUID id = GUID_NULL;
      next->GetID(&id);
      const std::string name = SUCCEEDED(next->GetName(&text)) && text ? text : "";
      CoTaskMemFree(text);
      if (!each(name, id)) return;
    }
  }
  std::set<std::string> SubcatNames(const GUID& parent) {
    std::set<std::string> names;
    EachSubcat(parent, [&](const std::string& name, const GUID&) {
      names.insert(name);
      return true;
    });
    return names;
  }
  // The subcategory of that name; GUID_NULL when there is none.
  GUID SubcatNamed(const GUID& parent, const std::string& wanted) {
    GUID found = GUID_NULL;
    EachSubcat(parent, [&](const std::string& name, const GUID& id) {
      if (name == wanted) found = id;
      return found == GUID_NULL;
    });
    return found;
  }

  std::unique_ptr<PelServices> services;
  Face<ITaskControl> handler;
};

}  // namespace pickertest
