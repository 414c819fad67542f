/*
 * Exercises thread ids, events, the tick count, module lookup and the message box hook against the
 * real system: it starts threads, sleeps and loads a shared library. The hook and the variables it
 * records into are global to the process, so the test that replaces the hook also puts the old one
 * back.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/base/messagebox.h"
#include "platform/base/module.h"
#include "platform/base/threads.h"

namespace {

TEST(Threads, ThreadIdsDifferBetweenThreads) {
  DWORD mine = GetCurrentThreadId();
  DWORD other = 0;
  std::thread t([&] { other = GetCurrentThreadId(); });
  // The join makes the other thread's write to the captured variable visible before it is read.
  t.join();
  EXPECT_NE(mine, 0u);
  EXPECT_NE(other, mine);
  EXPECT_EQ(GetCurrentThreadId(), mine);
}

TEST(Threads, AutoResetEventReleasesOneWaiterManualStaysSet) {
  Event autoEvent(false, false);
  EXPECT_EQ(autoEvent.Wait(10), WAIT_TIMEOUT);
  autoEvent.Set();
  EXPECT_EQ(autoEvent.Wait(0), WAIT_OBJECT_0);
  // The successful wait before this one cleared the event, so a second finds nothing.
  EXPECT_EQ(autoEvent.Wait(0), WAIT_TIMEOUT);

  Event manual(true, false);
  std::atomic<int> woke{0};
  std::thread a([&] { manual.Wait(); ++woke; });
  std::thread b([&] { manual.Wait(); ++woke; });
  // The threads may reach Wait before or after this call; both get through, because a manual event
  // stays set until Reset.
  manual.Set();
  a.join();
  b.join();
  EXPECT_EQ(woke.load(), 2);
  EXPECT_TRUE(manual.IsSet());
  manual.Reset();
  EXPECT_EQ(manual.Wait(0), WAIT_TIMEOUT);
}

TEST(Threads, TickCountAdvances) {
  DWORD start = GetTickCount();
  Sleep(20);
  // Unsigned subtraction stays right when the counter wraps: from 0xFFFFFFF0 to 4 gives 20. The
  // bound lies below the 20 slept because each reading drops its fraction of a millisecond.
  EXPECT_GE(static_cast<DWORD>(GetTickCount() - start), 15u);
}

TEST(Modules, ProgramAndLibraryPaths) {
  std::string program = ModuleFileName(nullptr);
  EXPECT_NE(program.find("platform_base_tests"), std::string::npos) << program;
  char small[8];
  EXPECT_EQ(GetModuleFileName(nullptr, small, sizeof small), 7u);
  // The library that holds the platform's own code.
  std::string lib = ModulePathOfAddress(reinterpret_cast<const void*>(&GetTickCount));
  EXPECT_NE(lib.find("libtamsel_base"), std::string::npos) << lib;
  HMODULE h = LoadLibrary(lib.c_str());
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(ModuleFileName(h), lib);
  // The export is looked up by its mangled C++ name, as GetTickCount is not declared extern "C".
  EXPECT_NE(GetProcAddress(h, "_Z12GetTickCountv"), nullptr);
  EXPECT_EQ(GetProcAddress(h, "NoSuchExport"), nullptr);
  EXPECT_FALSE(LastModuleError().empty());
  FreeLibrary(h);
  EXPECT_EQ(LoadLibrary("/nonexistent/lib.so"), nullptr);
}

int seenType = -1;
std::string seenCaption;
// A plain function pointer carries no state of its own, so what the hook sees goes into the
// globals above. IDNO differs from the default answer to MB_YESNO, which proves that the hook was
// asked.
int RecordingBox(HWND, const char*, const char* caption, UINT type) {
  seenType = static_cast<int>(type);
  seenCaption = caption;
  return IDNO;
}

TEST(MessageBoxHook, ReplaceableAndDefaultAnswersFirstButton) {
  MessageBoxHook old = SetMessageBoxHook(&RecordingBox);
  EXPECT_EQ(MessageBox(nullptr, "text", "caption", MB_YESNO), IDNO);
  EXPECT_EQ(seenCaption, "caption");
  SetMessageBoxHook(old);
  EXPECT_EQ(MessageBox(nullptr, "shown on stderr", "Default", MB_OK), IDOK);
  EXPECT_EQ(MessageBox(nullptr, "shown on stderr", "Default", MB_YESNO), IDYES);
}

}  // namespace
