// The category profile of ".category" files, byte for byte: what reading keeps and drops, the
// files that are not read, saving as a whole to the path given, and the roads of a launch (a
// stand-in of the running browser's class, a recording opener for the web browser).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "Common/COM/FacePtr.h"
#include "Common/COM/guid.h"
#include "Common/tests/report_fixture.h"
#include "Common/RegistryKey.h"
#include "browser/interfaces/ArkBrowser.h"
#include "client/ArkProfile.h"
#include "platform/base/files.h"
#include "platform/com/com.h"
#include "testsupport/component_library.h"
#include "testsupport/recording_opener.h"
#include "testsupport/recording_browser.h"

namespace {

using ::testing::ElementsAre;
using tamsel::testing::RecordingBrowser;

const GUID kFirst = MakeGuid("{11111111-2222-3333-4455-66778899AABB}");
const GUID kSecond = MakeGuid("{A0A1A2A3-B0B1-C0C1-D0D1-D2D3D4D5D6D7}");

// Copies the value as it lies in memory, so the bytes follow the machine's order. The literal in
// the 36-byte test is little-endian, and the two agree on such machines.
std::string Word(uint32_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); }
// The memory image of the struct, not the order of its text form: the first three fields are
// integers in machine order.
std::string Bytes(const GUID& id) { return std::string(reinterpret_cast<const char*>(&id), 16); }
std::string Header(uint32_t version, uint32_t target, uint32_t reserved, uint32_t drop) {
  return Word(version) + Word(target) + Word(reserved) + Word(drop);
}

class CategoryProfileTest : public commontest::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    Configure(0, kReportFailure);
    // DllRegisterServer enters a library's classes in the registry, which has to happen before
    // anything creates them through COM.
    for (const char* library : {IDBAG_LIBRARY_PATH, COREKINDS_LIBRARY_PATH})
      ASSERT_EQ(tamsel::testing::CallEntryPoint(tamsel::testing::Canonical(library),
                                                "DllRegisterServer"),
                S_OK);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
  }
  void TearDown() override {
    // Profiles are locals of the test bodies and are gone by now, so their COM objects are
    // released before COM is shut down.
    CoUninitialize();
    ReportTest::TearDown();
  }

  // Writes under the test's home folder and returns the full path; using a name again replaces the
  // earlier file.
  std::string File(const std::string& name, const std::string& bytes) {
    const std::string path = home() + "/" + name;
    EXPECT_TRUE(WriteFileAtomically(path, bytes, 0644));
    return path;
  }
  // Gives the categories in list order. A missing list, a failing length and an empty list all
  // come back empty, so a test that cares about the difference must look at bindings itself.
  static std::vector<GUID> Bound(ArkProfile& profile) {
    std::vector<GUID> ids;
    LONG length = 0;
    if (profile.bindings.IsEmpty() || FAILED(profile.bindings.p->GetLength(&length))) return ids;
    for (LONG i = 0; i < length; ++i) {
      GUID id{};
      profile.bindings.p->GetAt(i, &id);
      ids.push_back(id);
    }
    return ids;
  }
  // Counts matching lines, not occurrences: each comparison adds 0 or 1.
  int Logged(const std::string& part) const {
    int n = 0;
    for (const std::string& line : LogLines()) n += line.find(part) != std::string::npos;
    return n;
  }
};

TEST_F(CategoryProfileTest, FilesThatAreNotReadKeepTheDefaults) {
  const std::string folder = home() + "/folder.category";
  ASSERT_TRUE(CreateDirectories(folder));
  const std::string fifo = home() + "/fifo.category";
  // Opening a FIFO for reading normally blocks until a writer appears, and there is none here, so
  // a profile that simply opened the path would hang the test.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A valid start of 36 bytes (16 header, 4 count, 16 GUID) plus 10204 of filler makes 10240, the
  // smallest size refused. Its target flag 1 and drop flag 4 differ from the defaults, so any
  // reading would show.
  const std::string tooLong =
      Header(1, 1, 0, 4) + Word(1) + Bytes(kFirst) + std::string(10240 - 36, 'x');
  ASSERT_EQ(tooLong.size(), 10240u);
  for (const std::string& path :
       {File("empty.category", ""), home() + "/missing.category", File("big.category", tooLong),
        folder, fifo}) {
    FacePtr<ArkProfile> profile(new ArkProfile(path));
    EXPECT_EQ(profile->targetFlags, 2u) << path;
    EXPECT_EQ(profile->reserved, 0u);
    EXPECT_EQ(profile->dropFlags, 0u);
    EXPECT_TRUE(Bound(*profile).empty());
    EXPECT_EQ(profile->path, path);
    // loaded says that reading was attempted, not that it succeeded; the defaults also do not
    // count as unsaved changes.
    EXPECT_TRUE(profile->loaded);
    EXPECT_FALSE(profile->dirty);
    // Nothing at index 0: the launch stops without a word.
    profile->LaunchPrimaryCategory(true, false);
  }
  EXPECT_EQ(Logged("not bound to any categories"), 0);
  // Without a list at all the launch says so.
  FacePtr<ArkProfile> listless(new ArkProfile(home() + "/missing.category"));
  // Taking the list away is a different state from an empty list: this one is logged, the empty
  // one is passed over silently.
  listless->bindings.Release();
  listless->LaunchPrimaryCategory(true, false);
  EXPECT_EQ(Logged("ArkProfile::LaunchPrimaryCategory: not bound to any categories."), 1);
}

TEST_F(CategoryProfileTest, AFileJustBelowTheLimitIsRead) {
  // 36 bytes plus 10203 of filler make 10239, one below the size that is refused. The filler after
  // the list does not disturb reading.
  const std::string bytes =
      Header(1, 1, 0, 4) + Word(1) + Bytes(kFirst) + std::string(10239 - 36, 'x');
  FacePtr<ArkProfile> profile(new ArkProfile(File("edge.category", bytes)));
  EXPECT_EQ(profile->targetFlags, 1u);
  EXPECT_EQ(profile->dropFlags, 4u);
  EXPECT_THAT(Bound(*profile), ElementsAre(kFirst));
}

TEST_F(CategoryProfileTest, ReadingAndSavingKeepsEveryWordButTheVersion) {
  // Version 7, unknown bits in both flag words, a reserved word, two categories and bytes after
  // the list.
  const std::string path = File(
      "odd.category", Header(7, 0x83, 0xDEADBEEF, 0x16) + Word(2) + Bytes(kFirst) +
                          Bytes(kSecond) + "trailing bytes");
  FacePtr<ArkProfile> profile(new ArkProfile(path));
  EXPECT_EQ(profile->targetFlags, 0x83u);
  EXPECT_EQ(profile->reserved, 0xDEADBEEFu);
  EXPECT_EQ(profile->dropFlags, 0x16u);
  EXPECT_THAT(Bound(*profile), ElementsAre(kFirst, kSecond));
  // Saving writes version 1 whatever was read, keeps the flag and reserved words bit for bit, and
  // drops what followed the list: 16 + 4 + 2 * 16 = 52 bytes remain.
  ASSERT_TRUE(profile->Save());
  EXPECT_EQ(ReadWholeFile(path).value_or(""),
            Header(1, 0x83, 0xDEADBEEF, 0x16) + Word(2) + Bytes(kFirst) + Bytes(kSecond));
}

TEST_F(CategoryProfileTest, AProfileOfOneCategoryIs36Bytes) {
  FacePtr<ArkProfile> profile(new ArkProfile(kFirst));
  // A profile made from a category exists in memory alone, so it starts dirty and without a path.
  // Save then has nowhere to write, and SaveTo must be given one.
  EXPECT_TRUE(profile->dirty);
  EXPECT_TRUE(profile->path.empty());
  EXPECT_FALSE(profile->Save()) << "no path of its own";
  const std::string path = home() + "/one.category";
  ASSERT_TRUE(profile->SaveTo(path));
  const std::string bytes = ReadWholeFile(path).value_or("");
  // The length 20 is needed because the literal is full of zero bytes. It holds version 1, the
  // default target flags 2, two zero words and the count 1; the GUID brings it to 36.
  EXPECT_EQ(bytes, std::string("\x01\0\0\0\x02\0\0\0\0\0\0\0\0\0\0\0\x01\0\0\0", 20) + Bytes(kFirst));
  EXPECT_EQ(bytes.size(), 36u);
}

TEST_F(CategoryProfileTest, CutShortOrOddListsReadWhatIsThere) {
  struct Case {
    const char* what;
    std::string bytes;
    // Words that are whole are kept and the rest read as 0. In the first row the two bytes 05 06
    // of the reserved word are discarded, not taken as a partial number.
    DWORD target, reserved, drop;
    // A count of 0xFFFFFFFF is negative and reads no GUID although one follows. A count of 5 with
    // one whole GUID and five stray bytes gives one. Second, first, second gives second, first: a
    // repeated GUID keeps its earlier place.
    std::vector<GUID> bound;
  } cases[] = {
      {"ends inside the reserved word", Word(1) + Word(1) + std::string("\x05\x06", 2), 1, 0, 0,
       {}},
      {"ends after the header", Header(1, 1, 9, 2), 1, 9, 2, {}},
      {"negative count", Header(1, 2, 0, 0) + Word(0xFFFFFFFF) + Bytes(kFirst), 2, 0, 0, {}},
      {"count beyond the GUIDs", Header(1, 2, 0, 0) + Word(5) + Bytes(kFirst) + "short", 2, 0, 0,
       {kFirst}},
      {"a GUID twice", Header(1, 2, 0, 0) + Word(3) + Bytes(kSecond) + Bytes(kFirst) +
                           Bytes(kSecond),
       2, 0, 0, {kSecond, kFirst}},
  };
  for (const Case& c : cases) {
    FacePtr<ArkProfile> profile(new ArkProfile(File("case.category", c.bytes)));
    EXPECT_EQ(profile->targetFlags, c.target) << c.what;
    EXPECT_EQ(profile->reserved, c.reserved) << c.what;
    EXPECT_EQ(profile->dropFlags, c.drop) << c.what;
    EXPECT_EQ(Bound(*profile), c.bound) << c.what;
  }
}

// Mended: a failed write used to truncate the file first; now the old file stays whole.
TEST_F(CategoryProfileTest, AFailedSaveLeavesTheOldFile) {
  const std::string before = Header(1, 1, 0, 0) + Word(1) + Bytes(kFirst);
  const std::string path = File("kept.category", before);
  FacePtr<ArkProfile> profile(new ArkProfile(path));
  // Gives the profile content that differs from the file, so a write that got through would change
  // the bytes compared below.
  profile->bindings.p->AddTail(kSecond);
  // The hook makes writes fail and is global, so the previous one is put back before the later
  // Save. The check between them is an EXPECT, which lets the test go on to that line.
  const WriteFaultHook previous = SetWriteFaultHook([](const std::string&) { return true; });
  EXPECT_FALSE(profile->Save());
  SetWriteFaultHook(previous);
  EXPECT_EQ(ReadWholeFile(path).value_or(""), before);
  EXPECT_EQ(Logged("ArkProfile::SaveTo: cannot write"), 1);
  // The failed attempt did not lose the added category: the same profile now saves both, 16 + 4 +
  // 2 * 16 = 52 bytes.
  ASSERT_TRUE(profile->Save());
  EXPECT_EQ(ReadWholeFile(path).value_or("").size(), 52u);
}

// Mended: SaveTo wrote the profile's own path whatever path it was given.
TEST_F(CategoryProfileTest, SaveToWritesThePathGivenAndKeepsLinksAndPermissions) {
  const std::string original = File("original.category", Header(1, 1, 0, 0) + Word(0));
  // Differs from the 0644 that File() sets, so a save that replaced the file with default
  // permissions would be caught at the end.
  chmod(original.c_str(), 0640);
  FacePtr<ArkProfile> profile(new ArkProfile(original));
  profile->bindings.p->AddTail(kFirst);
  const std::string copy = home() + "/copy.category";
  ASSERT_TRUE(profile->SaveTo(copy));
  EXPECT_EQ(ReadWholeFile(original).value_or(""), Header(1, 1, 0, 0) + Word(0));
  EXPECT_EQ(ReadWholeFile(copy).value_or(""), Header(1, 1, 0, 0) + Word(1) + Bytes(kFirst));
  // SaveTo does not adopt the path it was given, so a later Save still goes to the original.
  EXPECT_EQ(profile->path, original);

  // A link stays a link; the file it names is written, with the permissions it had.
  const std::string link = home() + "/link.category";
  ASSERT_EQ(symlink(original.c_str(), link.c_str()), 0);
  ASSERT_TRUE(profile->SaveTo(link));
  struct stat info {};
  // lstat looks at the link itself, while the stat further down follows it to the file.
  ASSERT_EQ(lstat(link.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  // The two fallbacks differ on purpose: if neither file could be read, the comparison would still
  // fail.
  EXPECT_EQ(ReadWholeFile(original).value_or(""), ReadWholeFile(copy).value_or("-"));
  ASSERT_EQ(stat(original.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(CategoryProfileTest, ALaunchTakesTheRoadItsFlagsOrItsCallerChoose) {
  tamsel::testing::RunningBrowser browser;
  ASSERT_TRUE(browser.Registered());
  tamsel::testing::RecordingOpener opener(home());
  const std::string web = "tamsel:navigate?id=" + guid(kFirst).AsString();
  struct Case {
    DWORD targetFlags;
    // With useStored the lowest bit of the target flags decides: 1 and 3 go to the browser, 2 and
    // 0 to the web, whatever inBrowserProgram says. Without it the caller's inBrowserProgram
    // decides, so flags 2 reach the browser and flags 1 the web.
    bool useStored, inBrowserProgram, expectBrowser;
  } cases[] = {
      {1, true, false, true},  {3, true, false, true},  {2, true, true, false},
      {0, true, true, false},  {2, false, true, true},  {1, false, false, false},
  };
  for (const Case& c : cases) {
    // The record is static and shared by all rows, so it must be emptied before each launch.
    RecordingBrowser::shown.clear();
    FacePtr<ArkProfile> profile(new ArkProfile(kFirst));
    // A second category is bound to show that a launch passes on the first and ignores the rest.
    profile->bindings.p->AddTail(kSecond);
    profile->targetFlags = c.targetFlags;
    profile->LaunchPrimaryCategory(c.useStored, c.inBrowserProgram);
    if (c.expectBrowser) {
      EXPECT_THAT(RecordingBrowser::shown, ElementsAre(std::make_pair(kFirst, FALSE)))
          << c.targetFlags;
    } else {
      EXPECT_TRUE(RecordingBrowser::shown.empty()) << c.targetFlags;
      EXPECT_EQ(opener.Opened(), web) << c.targetFlags;
    }
  }
  // A null GUID in front is still the primary category.
  RecordingBrowser::shown.clear();
  FacePtr<ArkProfile> nullFirst(new ArkProfile(GUID_NULL));
  nullFirst->bindings.p->AddTail(kFirst);
  nullFirst->targetFlags = 1;
  nullFirst->LaunchPrimaryCategory(true, false);
  EXPECT_THAT(RecordingBrowser::shown, ElementsAre(std::make_pair(GUID_NULL, FALSE)));
  browser.Stop();

  // Without a running browser the failed creation is only reported.
  nullFirst->LaunchPrimaryCategory(false, true);
  EXPECT_EQ(Logged("A COM interface method returned"), 1);
}

// The web road goes to Tamsel Web when the installation records it, else to the desktop's opener.
TEST_F(CategoryProfileTest, TheWebRoadOpensTheRecordedWebHost) {
  // The two openers record in separate folders, so it can be told which of them was started.
  tamsel::testing::RecordingOpener webHost(home() + "/webhost");
  tamsel::testing::RecordingOpener opener(home());
  const std::string web = "tamsel:navigate?id=" + guid(kFirst).AsString();
  FacePtr<ArkProfile> profile(new ArkProfile(kFirst));
  // The lowest bit is clear, so a launch by the stored flags takes the web road.
  profile->targetFlags = 2;
  RegistryKey record;
  record.Create(HKEY_LOCAL_MACHINE, "Software\\Orvale\\AppInstall", KEY_ALL_ACCESS);
  record.SetString("Tamsel Web", webHost.Program());
  profile->LaunchPrimaryCategory(true, false);
  EXPECT_EQ(webHost.Opened(), web);
  // A recorded program that is gone, or no absolute path: the desktop's opener.
  for (const std::string& gone : {home() + "/gone/tamsel-web", std::string("tamsel-web")}) {
    // The record is read afresh at each launch: the same profile follows the changed value. The
    // second value is a bare program name, which is passed over like a missing file.
    record.SetString("Tamsel Web", gone);
    profile->LaunchPrimaryCategory(true, false);
    EXPECT_EQ(opener.Opened(), web) << gone;
  }
}

}  // namespace
