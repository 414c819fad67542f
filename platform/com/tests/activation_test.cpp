// Activation by class id through the registry, registration of a component, ProgIDs, and the
// unloading of unused libraries.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "platform/com/local_server.h"
#include "platform/base/taskmem.h"
#include "platform/com/com.h"
#include "platform/com/remoting.h"
#include "platform/com/tests/test_component/test_classes.h"
#include "platform/com/tests/test_registry.h"
#include "testsupport/tamsel_home.h"

namespace {

using namespace comtest;

// Put into out-pointers before a call that must fail, so that a NULL afterwards proves the callee
// wrote it. It points at nothing and must not be dereferenced.
void* const kGarbage = reinterpret_cast<void*>(0x1234);

// Runs each test on a thread in the multithreaded apartment. The component is not registered by
// the fixture: a test that needs it calls Register() first, and the others write their own keys.
class Activation : public tamsel::testing::TamselTest {
 protected:
  // S_OK is asked for exactly: a thread that is already initialised would get S_FALSE, so an
  // initialisation left over from an earlier test shows up here.
  void SetUp() override { ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK); }
  void TearDown() override { CoUninitialize(); }

  // Lets the component write its own keys through its exported entry point. A failed ASSERT_EQ
  // returns from this helper alone; the test body carries on.
  void Register() { ASSERT_EQ(CallEntryPoint(ComponentPath(), "DllRegisterServer"), S_OK); }
};

// Checks both directions of the registration, class key to ProgID and ProgID to class id, and then
// that unregistering takes both away. A nullptr value name reads a key's default value.
TEST_F(Activation, RegistrationWritesClassAndProgIdKeysAndUnregisterRemovesThem) {
  Register();
  EXPECT_FALSE(IsLoaded(ComponentPath()));  // the registration call loaded it only for the call

  const std::string counter = ClassKey(CLSID_TestCounter);
  EXPECT_EQ(ReadText(counter, nullptr), "Tamsel test counter");
  EXPECT_EQ(ReadText(counter + "\\InprocServer32", nullptr), ComponentPath());
  EXPECT_EQ(ReadText(counter + "\\InprocServer32", "ThreadingModel"), "Apartment");
  EXPECT_EQ(ReadText(counter + "\\ProgID", nullptr), "TamselTest.Counter");
  EXPECT_EQ(ReadText("TamselTest.Counter", nullptr), "Tamsel test counter");
  EXPECT_EQ(ReadText("TamselTest.Counter\\CLSID", nullptr), GuidToString(CLSID_TestCounter));
  const std::string named = ClassKey(CLSID_TestNamed);
  EXPECT_EQ(ReadText(named + "\\InprocServer32", "ThreadingModel"), "Both");
  // This class registers no ProgID, which ProgIdLookupBothWays relies on for its failing reverse
  // lookup.
  EXPECT_FALSE(KeyExists(named + "\\ProgID"));

  ASSERT_EQ(CallEntryPoint(ComponentPath(), "DllUnregisterServer"), S_OK);
  EXPECT_FALSE(KeyExists(counter));
  EXPECT_FALSE(KeyExists(named));
  EXPECT_FALSE(KeyExists("TamselTest.Counter"));
  void* object = kGarbage;
  EXPECT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_ALL, IID_OF(ICounter), &object),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(object, nullptr);
}

// The ProgID is pointed at another class between registering and unregistering, as if a second
// component had taken the name over. Unregistering must therefore look at which class the ProgID
// names before it deletes the key, while its own class key still goes.
TEST_F(Activation, UnregisterLeavesAProgIdThatNamesAnotherClass) {
  Register();
  WriteText("TamselTest.Counter\\CLSID", nullptr, GuidToString(CLSID_TestUnserved));
  ASSERT_EQ(CallEntryPoint(ComponentPath(), "DllUnregisterServer"), S_OK);
  EXPECT_FALSE(KeyExists(ClassKey(CLSID_TestCounter)));
  EXPECT_EQ(ReadText("TamselTest.Counter\\CLSID", nullptr), GuidToString(CLSID_TestUnserved));
}

TEST_F(Activation, ProgIdLookupBothWays) {
  Register();
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgID("TamselTest.Counter", &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_TestCounter);
  LPSTR progId = nullptr;
  ASSERT_EQ(ProgIDFromCLSID(CLSID_TestCounter, &progId), S_OK);
  EXPECT_STREQ(progId, "TamselTest.Counter");
  CoTaskMemFree(progId);

  // Starts from a real class id, so that CLSID_NULL below can only come from the failed lookup
  // clearing it.
  clsid = CLSID_TestCounter;
  EXPECT_EQ(CLSIDFromProgID("TamselTest.Nothing", &clsid), CO_E_CLASSSTRING);
  EXPECT_EQ(clsid, CLSID_NULL);
  // A ProgID is one key name: a path to the class's own CLSID value does not pass for one.
  const std::string path = "CLSID\\" + GuidToString(CLSID_TestCounter) + "\\ProgID\\..";
  EXPECT_EQ(CLSIDFromProgID(path.c_str(), &clsid), CO_E_CLASSSTRING);
  progId = reinterpret_cast<LPSTR>(kGarbage);
  // The class is registered but has no ProgID, and the answer is the same code as for a class that
  // is not registered.
  EXPECT_EQ(ProgIDFromCLSID(CLSID_TestNamed, &progId), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(progId, nullptr);
}

TEST_F(Activation, CreatesEachClassByClsidInEveryContextTheComponentsUse) {
  Register();
  // Bit 0x1, CLSCTX_INPROC_SERVER, is set in all four values, so the in-process library must
  // answer whatever other kinds of server the caller would accept as well.
  for (DWORD clsctx : {0x1u, 0x3u, 0x15u, 0x17u}) {
    SCOPED_TRACE(clsctx);
    ICounter* counter = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, clsctx, IID_OF(ICounter),
                               reinterpret_cast<void**>(&counter)),
              S_OK);
    LONG now = 0;
    EXPECT_EQ(counter->Increment(2, &now), S_OK);
    EXPECT_EQ(counter->Increment(3, &now), S_OK);
    // 2 + 3 makes 5 only if both calls reached the same object and it kept its count between them.
    EXPECT_EQ(now, 5);
    // Zero shows that creation handed over exactly one reference.
    EXPECT_EQ(counter->Release(), 0u);

    INamed* named = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_TestNamed, nullptr, clsctx, IID_OF(INamed),
                               reinterpret_cast<void**>(&named)),
              S_OK);
    EXPECT_EQ(named->Release(), 0u);
  }
}

// Which server answers for which class context, for the key layouts a class may have.
TEST_F(Activation, ClassContextChoosesAmongRegisteredServers) {
  // The keys are written by hand here, without Register(), so that each case has just the servers
  // its three flags name. Where several could answer, the in-process handler goes before the local
  // server: with both present CLSCTX_ALL gives S_OK, while CLSCTX_SERVER, which leaves handlers
  // out, reaches the local server and fails with it.
  const std::string key = ClassKey(CLSID_TestCounter);
  struct Case {
    bool inprocServer, inprocHandler, localServer;
    DWORD clsctx;
    HRESULT expected;
  } cases[] = {
      {true, false, false, CLSCTX_INPROC_SERVER, S_OK},
      {true, false, false, CLSCTX_INPROC_HANDLER, REGDB_E_CLASSNOTREG},
      {false, true, false, CLSCTX_INPROC_SERVER, REGDB_E_CLASSNOTREG},
      {false, true, false, CLSCTX_INPROC, S_OK},
      {false, true, true, CLSCTX_ALL, S_OK},  // the server object's handler layout
      // A local server that ends without publishing its class.
      {false, true, true, CLSCTX_SERVER, CO_E_SERVER_EXEC_FAILURE},
      {false, false, true, CLSCTX_ALL, CO_E_SERVER_EXEC_FAILURE},
      {false, false, false, CLSCTX_ALL, REGDB_E_CLASSNOTREG},  // a class key without servers
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.inprocServer << c.inprocHandler << c.localServer << " clsctx " << c.clsctx);
    // Clears the previous case's servers; an InprocServer32 left from the first case would let the
    // last one succeed. The result is ignored because there may be nothing to delete.
    SHDeleteKey(HKEY_CLASSES_ROOT, key.c_str());
    // Makes the class key exist even when no server follows, which is what the last case is about.
    WriteText(key, nullptr, "layout");
    if (c.inprocServer) WriteText(key + "\\InprocServer32", nullptr, ComponentPath());
    if (c.inprocHandler) WriteText(key + "\\InprocHandler32", nullptr, ComponentPath());
    if (c.localServer) WriteText(key + "\\LocalServer32", nullptr, "/usr/bin/true");
    void* object = kGarbage;
    EXPECT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, c.clsctx, IID_OF(ICounter), &object),
              c.expected);
    // The pointer was asked for as ICounter, but Release sits in the IUnknown part that every
    // interface starts with, so this cast is enough.
    if (SUCCEEDED(c.expected))
      static_cast<IUnknown*>(object)->Release();
    else
      EXPECT_EQ(object, nullptr);
  }
}

// What activation read of a class is kept only while the registry is unchanged: a registration
// that another process removes is gone for the next activation here.
TEST_F(Activation, ARegistrationChangedByAnotherProcessIsSeenByTheNextActivation) {
  Register();
  void* object = nullptr;
  // Makes this process read the registration once. Without this activation the later one would
  // have nothing outdated to fall back on, and the test would prove nothing.
  ASSERT_EQ(
      CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_INPROC_SERVER, IID_OF(ICounter), &object),
      S_OK);
  static_cast<IUnknown*>(object)->Release();
  const pid_t child = fork();
  // The child reports through its exit code, since a test failure recorded in its copy of the
  // process would not reach the parent. _exit skips the exit handlers and stream flushing
  // inherited from the parent.
  if (child == 0)
    _exit(SHDeleteKey(HKEY_CLASSES_ROOT, ClassKey(CLSID_TestCounter).c_str()) == ERROR_SUCCESS ? 0
                                                                                               : 1);
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Confirms that the key was really deleted before the next activation is judged.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  object = kGarbage;
  EXPECT_EQ(
      CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_INPROC_SERVER, IID_OF(ICounter), &object),
      REGDB_E_CLASSNOTREG);
  EXPECT_EQ(object, nullptr);
}

TEST_F(Activation, FailuresAnswerTheirCodeAndLeaveOutPointersNull) {
  Register();
  // A file that exists but cannot be loaded, to tell CO_E_ERRORINDLL from the CO_E_DLLNOTFOUND of
  // a path where there is no file.
  const std::string notALibrary = home() + "/not-a-library.so";
  std::ofstream(notALibrary) << "plain text\n";
  const CLSID broken = MakeGuid("{5E1A7C20-3B4D-4F61-9A0E-2C7D8B9E1F20}");
  struct Case {
    const char* what;
    std::string server;  // registered as InprocServer32 of `broken`; "-" registers nothing
    HRESULT expected;
  } cases[] = {
      {"no class key", "-", REGDB_E_CLASSNOTREG},
      {"empty server path", "", REGDB_E_CLASSNOTREG},
      {"missing library", "/nonexistent/folder/library.so", CO_E_DLLNOTFOUND},
      {"file that is no library", notALibrary, CO_E_ERRORINDLL},
      {"library without DllGetClassObject", NoEntryPointsPath(), CO_E_ERRORINDLL},
      {"class the library does not serve", ComponentPath(), CLASS_E_CLASSNOTAVAILABLE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts without the class key, so the "-" case finds none and the others see only
    // their own server path.
    SHDeleteKey(HKEY_CLASSES_ROOT, ClassKey(broken).c_str());
    if (c.server != "-") WriteText(ClassKey(broken) + "\\InprocServer32", nullptr, c.server);
    void* object = kGarbage;
    EXPECT_EQ(CoCreateInstance(broken, nullptr, CLSCTX_ALL, IID_OF(IUnknown), &object), c.expected);
    EXPECT_EQ(object, nullptr);
    // Set again because the call above left NULL. Fetching the class object must fail with the
    // same code as creating an instance, since both have to find and load the server first.
    object = kGarbage;
    EXPECT_EQ(CoGetClassObject(broken, CLSCTX_ALL, nullptr, IID_OF(IClassFactory), &object),
              c.expected);
    EXPECT_EQ(object, nullptr);
  }

  // The factory's own answers pass through.
  IUnknown* outer = reinterpret_cast<IUnknown*>(kGarbage);  // never called: refused first
  void* object = kGarbage;
  EXPECT_EQ(
      CoCreateInstance(CLSID_TestCounter, outer, CLSCTX_INPROC_SERVER, IID_OF(IUnknown), &object),
      CLASS_E_NOAGGREGATION);
  EXPECT_EQ(object, nullptr);
  object = kGarbage;
  EXPECT_EQ(CoCreateInstance(CLSID_TestNamed, outer, CLSCTX_INPROC_SERVER, IID_OF(INamed), &object),
            CLASS_E_NOAGGREGATION);  // aggregated creation asks for IUnknown
  EXPECT_EQ(object, nullptr);
  // No outer object this time, so aggregation is not what stops the call: the class is found, but
  // its object does not offer INamed.
  object = kGarbage;
  EXPECT_EQ(
      CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_INPROC_SERVER, IID_OF(INamed), &object),
      E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
}

// Asking for a running server starts none, whatever the registry names.
TEST_F(Activation, ARunningServerIsOnlyLookedFor) {
  // The registered command would create the marker file, so a server start would leave a trace in
  // the test's home folder.
  const CLSID served = MakeGuid("{5E1A7C20-3B4D-4F61-9A0E-2C7D8B9E1F21}");
  const std::string marker = home() + "/started";
  WriteText(ClassKey(served) + "\\LocalServer32", nullptr, "/usr/bin/touch " + marker);
  void* object = kGarbage;
  EXPECT_EQ(CoGetRunningClassObject(served, IID_OF(IClassFactory), &object), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(object, nullptr);
  EXPECT_FALSE(std::ifstream(marker).good()) << "nothing was started";
  // Without a place for the result the call answers E_INVALIDARG, not the REGDB_E_CLASSNOTREG that
  // this class gave above.
  EXPECT_EQ(CoGetRunningClassObject(served, IID_OF(IClassFactory), nullptr), E_INVALIDARG);
}

TEST_F(Activation, ThreadThatDidNotInitialiseTheRuntimeCannotActivate) {
  Register();
  HRESULT created = S_OK, classObject = S_OK;
  void* object = kGarbage;
  // The fixture initialised only its own thread. That the process has a multithreaded apartment at
  // this moment must not let a new thread in without its own CoInitializeEx.
  std::thread([&] {
    created = CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_ALL, IID_OF(IUnknown), &object);
    void* factory = kGarbage;
    classObject =
        CoGetClassObject(CLSID_TestCounter, CLSCTX_ALL, nullptr, IID_OF(IClassFactory), &factory);
    // Folds a second check into the result: a factory pointer that was not cleared turns it into
    // E_FAIL, which the comparison after the join rejects.
    if (factory) classObject = E_FAIL;
  }).join();
  EXPECT_EQ(created, CO_E_NOTINITIALIZED);
  EXPECT_EQ(classObject, CO_E_NOTINITIALIZED);
  EXPECT_EQ(object, nullptr);
}

// Takes away one by one the things that keep the library loaded, and calls CoFreeUnusedLibraries
// after each stage: first two objects of different classes, then a server lock with no object
// alive. Only when none is left may the library go.
TEST_F(Activation, UnusedLibraryIsUnloadedOnceObjectsAndServerLocksAreGone) {
  Register();
  ICounter* first = nullptr;
  INamed* second = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_INPROC_SERVER, IID_OF(ICounter),
                             reinterpret_cast<void**>(&first)),
            S_OK);
  ASSERT_EQ(CoCreateInstance(CLSID_TestNamed, nullptr, CLSCTX_INPROC_SERVER, IID_OF(INamed),
                             reinterpret_cast<void**>(&second)),
            S_OK);
  ASSERT_TRUE(IsLoaded(ComponentPath()));
  first->Release();
  CoFreeUnusedLibraries();
  EXPECT_TRUE(IsLoaded(ComponentPath())) << "an object of the library is still alive";
  second->Release();

  // A server lock keeps the library, whichever factory of the module takes or gives it back.
  IClassFactory* factory = nullptr;
  ASSERT_EQ(CoGetClassObject(CLSID_TestCounter, CLSCTX_INPROC_SERVER, nullptr,
                             IID_OF(IClassFactory), reinterpret_cast<void**>(&factory)),
            S_OK);
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  // The lock has to outlast the factory it was taken through, so from here on it alone holds the
  // library.
  factory->Release();
  CoFreeUnusedLibraries();
  EXPECT_TRUE(IsLoaded(ComponentPath())) << "the server lock is still held";
  // A factory of the other class gives the lock back, which works only if the library keeps one
  // lock count for all its classes.
  ASSERT_EQ(CoGetClassObject(CLSID_TestNamed, CLSCTX_INPROC_SERVER, nullptr, IID_OF(IClassFactory),
                             reinterpret_cast<void**>(&factory)),
            S_OK);
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  // If this call took the count to -1, a later lock would bring it to 0 and hold nothing.
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);  // one unlock too many is ignored
  factory->Release();

  CoFreeUnusedLibraries();
  EXPECT_FALSE(IsLoaded(ComponentPath()));

  // Activated again, it is loaded again.
  ASSERT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_INPROC_SERVER, IID_OF(ICounter),
                             reinterpret_cast<void**>(&first)),
            S_OK);
  // A class object or library handle remembered from before the unloading would no longer be
  // valid, so this activation has to load and look up everything afresh.
  EXPECT_TRUE(IsLoaded(ComponentPath()));
  first->Release();
  CoFreeUnusedLibraries();
  // The second load ends like the first: loading again leaves nothing behind that would hold the
  // library.
  EXPECT_FALSE(IsLoaded(ComponentPath()));
}

}  // namespace

namespace {

// The LocalServer32 value of a program: quoted when activation would split its path.
TEST(LocalServerCommand, QuotesPathsWithBlanksAndRefusesQuotes) {
  // A space and a tab both call for quotes; in the third path \t is the tab character, followed by
  // "here". A path that itself contains a quote gets an empty value instead of a command line.
  const struct {
    const char* program;
    const char* value;
  } cases[] = {
      {"/opt/tamsel/bin/Curator", "/opt/tamsel/bin/Curator"},
      {"/home/a user/bin/Curator", "\"/home/a user/bin/Curator\""},
      {"/tab\there/Curator", "\"/tab\there/Curator\""},
      {"/odd\"name/Curator", ""},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, and the program path printed with it tells
  // which case failed.
  for (const auto& c : cases) EXPECT_EQ(LocalServerCommandLine(c.program), c.value) << c.program;
}

}  // namespace
