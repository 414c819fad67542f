// What the benchmarks that run the database server share: a private home with the database
// server of the build tree registered and a populated database, the runtime started on the
// calling thread, and at the end the server shut down and the runtime ended.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "bench/bench_support.h"
#include "client/PelServices.h"
#include "client/StockIds.h"
#include "curator/interfaces/Curator.h"
#include "curator/interfaces/TaskControl.h"
#include "testsupport/curator_server.h"
#include "testsupport/populate_database.h"

namespace bench {

// Ends the database server the services reach, at once.
inline void ForceShutdown(PelServices& services) {
  Face<ICurator> server = services.GetCurator();
  Face<ICuratorAdmin> admin;
  if (server.p &&
      SUCCEEDED(server->QueryInterface(IID_OF(ICuratorAdmin), reinterpret_cast<void**>(&admin.p))))
    admin->ForceShutdown();
}

// The stock user tree made and the category cache of "The Category tree" started; false (said on
// standard error, with the program's name) when either fails.
inline bool StartCategoryCache(PelServices& services, const char* program) {
  IUnknown* handler =
      services.CreateStockUserTree() ? services.GetUICategories(ArkID_CategoryTree) : nullptr;
  Face<ITaskControl> control;
  const bool started = handler &&
                       SUCCEEDED(handler->QueryInterface(IID_OF(ITaskControl),
                                                         reinterpret_cast<void**>(&control.p))) &&
                       SUCCEEDED(control->Startup());
  if (handler) handler->Release();
  if (!started) std::fprintf(stderr, "%s: the category cache does not start\n", program);
  return started;
}

class PopulatedServer {
 public:
  // Says on standard error what failed (ok() is then false), with the program's name.
  // beforeRuntime runs in the private home before the runtime starts (a program with windows makes
  // its application there); false from it is a failure.
  explicit PopulatedServer(const char* program,
                           const std::function<bool()>& beforeRuntime = nullptr) {
    std::string failure;
    if (!home_.ok())
      failure = "no private home";
    else if (!tamsel::testing::RegisterCuratorServer(&failure))
      failure += " (registration)";
    else if (!tamsel::testing::MakeDatabaseRecord(home_.path() + "/database"))
      failure = "no database";
    else if (beforeRuntime && !beforeRuntime())
      failure = "no application";
    else if (FAILED(CoInitialize(nullptr)))
      failure = "no runtime";
    else
      started_ = true;
    if (started_ && !tamsel::testing::PopulateDatabase(tamsel::testing::InstalledLibraries()).ok)
      failure = "population failed";
    ok_ = failure.empty();
    if (!ok_) std::fprintf(stderr, "%s: %s\n", program, failure.c_str());
  }
  ~PopulatedServer() {
    if (!started_) return;
    ForceShutdown(services);
    services = PelServices();
    CoUninitialize();
  }
  PopulatedServer(const PopulatedServer&) = delete;
  PopulatedServer& operator=(const PopulatedServer&) = delete;

  bool ok() const { return ok_; }
  // The private home (TAMSEL_HOME) while the server lives.
  const std::string& home() const { return home_.path(); }

  PelServices services;

 private:
  PrivateHome home_;
  bool started_ = false;
  bool ok_ = false;
};

}  // namespace bench
