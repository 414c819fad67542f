// Damaged and hostile object files fed to the open path of the store: every one ends in a status,
// none crashes, hangs or is replaced, and a file that does not open keeps its bytes.
#include <cstring>
#include <random>

#include "store/SaveBroker/tests/persistence_fixture.h"

namespace storetest {
namespace {

constexpr GUID kObject = MakeGuid("{FFFFFFFF-0000-4000-8000-000000000001}");
constexpr GUID kSmall = MakeGuid("{11111111-0000-0000-0000-000000000001}");
constexpr GUID kLarge = MakeGuid("{22222222-0000-0000-0000-000000000002}");
constexpr GUID kSubset = MakeGuid("{33333333-0000-0000-0000-000000000003}");
constexpr GUID kInside = MakeGuid("{44444444-0000-0000-0000-000000000004}");
constexpr GUID kNested = MakeGuid("{66666666-0000-0000-0000-000000000006}");
constexpr DWORD kOpenMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// What walking an object found: the statuses met on the way.
struct Walk {
  int failures = 0;
  size_t bytes = 0;
};

void WalkSet(IPropertySet* set, int depth, Walk* walk) {
  for (const GUID& id : PropertiesOf(set)) {
    Ref<IProperty> property;
    HRESULT hr = set->OpenProperty(id, property.Out());
    if (FAILED(hr)) {
      ++walk->failures;
      continue;
    }
    char buffer[4096];
    ULONG got = 0;
    // Bounded: a stream never yields more than the file could hold.
    for (int reads = 0; reads < 1024; ++reads) {
      hr = property->Read(buffer, sizeof buffer, &got);
      if (FAILED(hr)) ++walk->failures;
      if (FAILED(hr) || got == 0) break;
      walk->bytes += got;
    }
  }
  if (depth == 0) return;
  for (const GUID& id : SubsetsOf(set)) {
    Ref<IPropertySet> subset;
    if (FAILED(set->OpenSubSet(id, subset.Out()))) {
      ++walk->failures;
      continue;
    }
    WalkSet(subset.get(), depth - 1, walk);
  }
}

class DamagedFiles : public PersistenceTest {
 protected:
  void SetUp() override {
    PersistenceTest::SetUp();
    manager_ = CreateManager();
    ASSERT_TRUE(manager_);
    Ref<IPropertySet> set;
    ASSERT_EQ(manager_->CreateObject(nullptr, kObject, set.Out()), S_OK);
    ASSERT_EQ(WriteProperty(set.get(), kSmall, Pattern(300, 1)), S_OK);
    ASSERT_EQ(WriteProperty(set.get(), kLarge, Pattern(9000, 2)), S_OK);
    Ref<IPropertySet> subset;
    ASSERT_EQ(set->CreateSubSet(kSubset, subset.Out()), S_OK);
    ASSERT_EQ(WriteProperty(subset.get(), kInside, Pattern(5000, 3)), S_OK);
    Ref<IPropertySet> nested;
    ASSERT_EQ(subset->CreateSubSet(kNested, nested.Out()), S_OK);
    ASSERT_EQ(WriteProperty(nested.get(), kSmall, Pattern(70, 4)), S_OK);
    set.Reset();
    subset.Reset();
    nested.Reset();
    ASSERT_EQ(CommitStore(), S_OK);
    sample_ = FileBytes(ObjectPath(kObject));
    ASSERT_GT(sample_.size(), 10000u);
  }
  void TearDown() override {
    manager_.Reset();
    PersistenceTest::TearDown();
  }

  // Puts bytes in place of the object file and opens, walks and releases the object. Returns the
  // open's status; *walk (when given) gets what the walk met.
  HRESULT Feed(const std::string& bytes, Walk* walk = nullptr) {
    PutFile(ObjectPath(kObject), bytes);
    Ref<IPropertySet> set;
    HRESULT opened = manager_->OpenObject(nullptr, kObject, set.Out());
    Walk local;
    if (SUCCEEDED(opened)) {
      EXPECT_TRUE(set);
      WalkSet(set.get(), 4, walk ? walk : &local);
      // Stored as the walk left it, the object leaves memory: the next feed is read anew.
      set.Reset();
      EXPECT_EQ(CommitStore(), S_OK);
    } else {
      EXPECT_FALSE(set);
      // A file that does not open is never replaced.
      EXPECT_TRUE(FAILED(manager_->CreateObject(nullptr, kObject, Ref<IPropertySet>().Out())));
      EXPECT_EQ(FileBytes(ObjectPath(kObject)), bytes);
    }
    return opened;
  }

  Ref<IPersistenceManager> manager_;
  std::string sample_;
};

TEST_F(DamagedFiles, TheSampleItselfOpensWhole) {
  Walk walk;
  ASSERT_EQ(Feed(sample_, &walk), S_OK);
  EXPECT_EQ(walk.failures, 0);
  // The values, and the property index of each of the three sets.
  EXPECT_EQ(walk.bytes, 300u + 9000u + 5000u + 70u + (8 + 3 * 16) + 2 * (8 + 2 * 16));
}

TEST_F(DamagedFiles, TruncatedFilesEndInAStatus) {
  int refused = 0;
  for (size_t length = 0; length < sample_.size(); length += length < 2048 ? 61 : 509) {
    SCOPED_TRACE(length);
    if (FAILED(Feed(sample_.substr(0, length)))) ++refused;
  }
  EXPECT_GT(refused, 0);
}

TEST_F(DamagedFiles, BitFlippedFilesEndInAStatus) {
  std::mt19937 random(20240229);
  int refused = 0;
  int walkedWithFailures = 0;
  for (int round = 0; round < 600; ++round) {
    std::string bytes = sample_;
    // Half of the rounds hit the header and the first sectors, where the structure lives.
    const size_t span = round % 2 ? bytes.size() : std::min<size_t>(bytes.size(), 2048);
    const int flips = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < flips; ++i) {
      size_t at = random() % span;
      bytes[at] = static_cast<char>(bytes[at] ^ (1u << (random() % 8)));
    }
    SCOPED_TRACE(round);
    Walk walk;
    if (FAILED(Feed(bytes, &walk)))
      ++refused;
    else if (walk.failures)
      ++walkedWithFailures;
  }
  EXPECT_GT(refused + walkedWithFailures, 0);
}

// Little-endian fields of the compound file, for the hand-made damage below.
uint32_t Get32(const std::string& bytes, size_t at) {
  uint32_t v;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}
void Put32(std::string& bytes, size_t at, uint32_t v) { std::memcpy(bytes.data() + at, &v, 4); }
size_t SectorAt(uint32_t sector) { return (static_cast<size_t>(sector) + 1) * 512; }
// Where the FAT entry of a sector lies.
size_t FatEntryAt(const std::string& bytes, uint32_t sector) {
  uint32_t fatSector = Get32(bytes, 76 + 4 * (sector / 128));
  return SectorAt(fatSector) + 4 * (sector % 128);
}
// The offset of the directory entry named name (UTF-16 of ASCII), along the directory's chain.
size_t EntryAt(const std::string& bytes, const std::string& name) {
  uint32_t sector = Get32(bytes, 48);
  for (int sectors = 0; sector < 0xFFFFFFFA && sectors < 64; ++sectors) {
    const size_t directory = SectorAt(sector);
    for (size_t entry = directory; entry < directory + 512; entry += 128) {
      bool same = static_cast<size_t>(bytes[entry + 64]) == 2 * (name.size() + 1);
      for (size_t i = 0; i < name.size() && same; ++i)
        same = bytes[entry + 2 * i] == name[i] && bytes[entry + 2 * i + 1] == 0;
      if (same) return entry;
    }
    sector = Get32(bytes, FatEntryAt(bytes, sector));
  }
  return std::string::npos;
}

struct Damage {
  const char* name;
  void (*apply)(std::string& bytes);
};
void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

const Damage kDamages[] = {
    {"BadSignature", [](std::string& b) { b[0] = 'X'; }},
    {"FatChainLoops",
     [](std::string& b) {
       size_t entry = EntryAt(b, StoredNameOf(kLarge));
       uint32_t start = Get32(b, entry + 116);
       uint32_t second = Get32(b, FatEntryAt(b, start));
       Put32(b, FatEntryAt(b, second), start);
     }},
    {"ChainPastTheEnd",
     [](std::string& b) {
       size_t entry = EntryAt(b, StoredNameOf(kLarge));
       Put32(b, FatEntryAt(b, Get32(b, entry + 116)), 0x00FFFFF0);
     }},
    {"DirectoryChainLoops",
     [](std::string& b) {
       uint32_t directory = Get32(b, 48);
       Put32(b, FatEntryAt(b, directory), directory);
     }},
    {"NameOver31Characters",
     [](std::string& b) {
       size_t entry = EntryAt(b, StoredNameOf(kSmall));
       for (size_t i = 0; i < 32; ++i) b[entry + 2 * i] = 'N', b[entry + 2 * i + 1] = 0;
       b[entry + 64] = 66;
     }},
    {"StreamLongerThanItsChain",
     [](std::string& b) { Put32(b, EntryAt(b, StoredNameOf(kLarge)) + 120, 0x7FFFFFF0); }},
};

class HostileFile : public DamagedFiles, public ::testing::WithParamInterface<Damage> {};

TEST_P(HostileFile, EndsInAFailureStatus) {
  std::string bytes = sample_;
  ASSERT_NE(EntryAt(bytes, StoredNameOf(kLarge)), std::string::npos);
  GetParam().apply(bytes);
  ASSERT_NE(bytes, sample_);
  Walk walk;
  HRESULT opened = Feed(bytes, &walk);
  EXPECT_TRUE(FAILED(opened) || walk.failures > 0) << std::hex << opened;
}

INSTANTIATE_TEST_SUITE_P(Damages, HostileFile, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

// Regression: a stream whose chain of mini sectors was damaged (the entry that ends it marked
// free), and which nothing opened, lent that mini sector to the next stream that grew at the next
// write-back; its chain then ran on into that stream's, and the object, sound before, no longer
// opened (STG_E_DOCFILECORRUPT).
TEST_F(DamagedFiles, AStreamsDamagedChainKeepsItsSectorsThroughAWriteBack) {
  // The root set's subset index, put out of the set's way under another name, its chain cut.
  const std::string moved = "damaged subset index";
  std::string bytes;
  {
    Ref<ILockBytes> image;
    ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, image.Out()), S_OK);
    ULARGE_INTEGER start{};
    ASSERT_EQ(image->WriteAt(start, sample_.data(), static_cast<ULONG>(sample_.size()), nullptr),
              S_OK);
    Ref<IStorage> root;
    ASSERT_EQ(StgOpenStorageOnILockBytes(image.get(), nullptr, kOpenMode, nullptr, 0, root.Out()),
              S_OK);
    ASSERT_EQ(root->RenameElement(Utf8ToUtf16(StoredNameOf(PropID_SubSetIndex)).c_str(),
                                  Utf8ToUtf16(moved).c_str()),
              S_OK);
    root.Reset();
    STATSTG stat{};
    ASSERT_EQ(image->Stat(&stat, STATFLAG_NONAME), S_OK);
    bytes.resize(stat.cbSize.QuadPart);
    ASSERT_EQ(image->ReadAt(start, bytes.data(), static_cast<ULONG>(bytes.size()), nullptr), S_OK);
  }
  ASSERT_NE(StoredStream(bytes, moved), "<missing>");
  const size_t entry = EntryAt(bytes, moved);
  ASSERT_NE(entry, std::string::npos);
  ASSERT_LT(Get32(bytes, entry + 120), 4096u);  // in mini sectors
  const size_t miniFat = SectorAt(Get32(bytes, 60));
  uint32_t last = Get32(bytes, entry + 116);
  for (int links = 0; Get32(bytes, miniFat + 4 * last) != 0xFFFFFFFE && links < 64; ++links)
    last = Get32(bytes, miniFat + 4 * last);
  ASSERT_LT(last, 128u);  // the mini FAT's first sector holds its entry
  Put32(bytes, miniFat + 4 * last, 0xFFFFFFFF);
  ASSERT_EQ(StoredStream(bytes, moved), "<missing>");
  const std::string movedEntry = bytes.substr(entry, 128);

  // Open, change a property so that its stream grows, commit, open again.
  PutFile(ObjectPath(kObject), bytes);
  const std::string changed = Pattern(3000, 8);
  {
    Ref<IPropertySet> set;
    ASSERT_EQ(manager_->OpenObject(nullptr, kObject, set.Out()), S_OK);
    ASSERT_EQ(WriteProperty(set.get(), kSmall, changed), S_OK);
  }
  ASSERT_EQ(CommitStore(), S_OK);
  const std::string written = FileBytes(ObjectPath(kObject));
  ASSERT_NE(written, bytes);
  {
    Ref<IPropertySet> set;
    ASSERT_EQ(manager_->OpenObject(nullptr, kObject, set.Out()), S_OK);
    EXPECT_EQ(ReadProperty(set.get(), kSmall), changed);
    EXPECT_EQ(ReadProperty(set.get(), kLarge), Pattern(9000, 2));
  }
  ASSERT_EQ(CommitStore(), S_OK);

  // The damaged stream is as damaged as it was: its entry unchanged, its chain still cut.
  const size_t after = EntryAt(written, moved);
  ASSERT_NE(after, std::string::npos);
  EXPECT_EQ(written.substr(after, 128), movedEntry);
  EXPECT_EQ(StoredStream(written, moved), "<missing>");
}

// Index streams whose counts promise more GUIDs than they hold.
TEST_F(DamagedFiles, IndexCountsAreBoundedByTheStreamSize) {
  for (DWORD count : {DWORD{4}, DWORD{0x10000000}, DWORD{0xFFFFFFFF}}) {
    SCOPED_TRACE(count);
    PutFile(ObjectPath(kObject), sample_);
    {
      Ref<IPropertySet> set;
      ASSERT_EQ(manager_->OpenObject(nullptr, kObject, set.Out()), S_OK);
      // Written through the open index stream; the set's lists stay as they are and are not saved.
      Ref<IProperty> index;
      ASSERT_EQ(set->OpenProperty(PropID_PropertyIndex, index.Out()), S_OK);
      LARGE_INTEGER countField{};
      countField.QuadPart = 4;
      ASSERT_EQ(index->Seek(countField, STREAM_SEEK_SET, nullptr), S_OK);
      ASSERT_EQ(index->Write(&count, 4, nullptr), S_OK);
    }
    ASSERT_EQ(CommitStore(), S_OK);
    const std::string hostile = FileBytes(ObjectPath(kObject));
    Ref<IPropertySet> set;
    EXPECT_EQ(manager_->OpenObject(nullptr, kObject, set.Out()), STG_E_DOCFILECORRUPT);
    EXPECT_FALSE(set);
    EXPECT_EQ(FileBytes(ObjectPath(kObject)), hostile);
  }
}

}  // namespace
}  // namespace storetest
