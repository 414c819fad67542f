// Damaged and hostile images: every open, walk and read ends with a status, never a crash, a
// hang or an allocation beyond the file's size.
#include <functional>
#include <random>

#include "platform/storage/compound_format.h"
#include "platform/storage/tests/storage_test_util.h"

namespace tamsel::storage::testing {
namespace {

using Image = std::vector<uint8_t>;

// A small good file: two streams (one in mini sectors), a storage with a stream in it, and
// enough regular sectors that a FAT with more than 109 sectors fits in the file.
// With `more`, the storage also holds many elements, so that trees are deep and the directory
// spans many sectors.
Image GoodImage(int more = 0) {
  Ref<ILockBytes> bytes;
  Ref<IStorage> root, sub;
  EXPECT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.Out()), S_OK);
  EXPECT_EQ(StgCreateDocfileOnILockBytes(bytes.get(), kCreate, 0, root.Out()), S_OK);
  EXPECT_EQ(PutStream(root.get(), u"small", Pattern(100, 1)), S_OK);
  EXPECT_EQ(PutStream(root.get(), u"large", Pattern(60000, 2)), S_OK);
  EXPECT_EQ(root->CreateStorage(u"sub", kCreate, 0, 0, sub.Out()), S_OK);
  EXPECT_EQ(PutStream(sub.get(), u"inner", Pattern(200, 3)), S_OK);
  for (int i = 0; i < more; ++i) {
    std::u16string name = u"element" + std::u16string(1, u'A' + i % 26) + char16_t(u'0' + i / 26);
    if (i % 7 == 0) {
      Ref<IStorage> nested;
      EXPECT_EQ(sub->CreateStorage(name.c_str(), kCreate, 0, 0, nested.Out()), S_OK);
      EXPECT_EQ(PutStream(nested.get(), u"x", Pattern(i * 100, i)), S_OK);
    } else {
      EXPECT_EQ(PutStream(sub.get(), name.c_str(), Pattern(i * 97, i)), S_OK);
    }
  }
  sub.Reset();
  root.Reset();
  return ImageOf(bytes.get());
}

// Where things are in an image this test made (no DIFAT sectors).
struct Layout {
  explicit Layout(Image& image) : img(image) {}
  Image& img;
  uint8_t* At(uint64_t offset) { return img.data() + offset; }
  uint32_t Header32(size_t offset) { return Load32(At(offset)); }
  uint64_t FatEntryOffset(uint32_t sector) {
    return SectorOffset(Header32(0x4C + 4 * (sector / kIdsPerSector))) +
           4 * (sector % kIdsPerSector);
  }
  uint32_t Next(uint32_t sector) { return Load32(At(FatEntryOffset(sector))); }
  void SetNext(uint32_t sector, uint32_t next) { Store32(At(FatEntryOffset(sector)), next); }
  uint64_t EntryOffset(uint32_t id) {
    uint32_t sector = Header32(0x30);
    for (uint32_t i = 0; i < id / kEntriesPerSector; ++i) sector = Next(sector);
    return SectorOffset(sector) + (id % kEntriesPerSector) * kEntrySize;
  }
  uint32_t Find(std::u16string_view name) {
    for (uint32_t id = 0; id < 8; ++id) {
      uint8_t* e = At(EntryOffset(id));
      std::u16string text;
      for (int i = 0; i < 32 && Load16(e + 2 * i); ++i) text.push_back(Load16(e + 2 * i));
      if (text == name) return id;
    }
    ADD_FAILURE() << "no entry";
    return 0;
  }
  uint8_t* Entry(std::u16string_view name) { return At(EntryOffset(Find(name))); }
  uint32_t Start(std::u16string_view name) { return Load32(Entry(name) + 0x74); }
  uint32_t LastOf(uint32_t start) {
    for (uint32_t next = Next(start); next != kEndOfChain; next = Next(start)) start = next;
    return start;
  }
  // The mini FAT's entry of a mini sector (the mini FAT of these images is one sector).
  uint8_t* MiniNext(uint32_t miniSector) {
    return At(SectorOffset(Header32(0x3C)) + 4 * miniSector);
  }
};

// Opens the image, walks every storage, reads every stream, then changes the file; returns the
// first failure. Whatever happens must end in a status.
HRESULT Exercise(const Image& image) {
  Ref<ILockBytes> bytes = LockBytesWith(image);
  Ref<IStorage> root;
  HRESULT hr = StgOpenStorageOnILockBytes(bytes.get(), nullptr, kOpen, nullptr, 0, root.Out());
  if (FAILED(hr)) return hr;
  std::function<HRESULT(IStorage*, int)> walk = [&](IStorage* storage, int depth) -> HRESULT {
    Ref<IEnumSTATSTG> elements;
    HRESULT status = storage->EnumElements(0, nullptr, 0, elements.Out());
    STATSTG stat;
    std::u16string first;
    while (SUCCEEDED(status) && elements->Next(1, &stat, nullptr) == S_OK) {
      std::u16string name = stat.pwcsName;
      CoTaskMemFree(stat.pwcsName);
      if (first.empty()) first = name;
      if (stat.type == STGTY_STREAM) {
        GetStream(storage, name.c_str(), &status);
      } else if (depth < 8) {
        Ref<IStorage> child;
        status = storage->OpenStorage(name.c_str(), nullptr, kOpen, nullptr, 0, child.Out());
        if (SUCCEEDED(status)) status = walk(child.get(), depth + 1);
      }
    }
    // Changes to every tree must not crash either, whatever the file held.
    PutStream(storage, u"fresh", Pattern(300, depth));
    if (!first.empty()) storage->DestroyElement(first.c_str());
    return status;
  };
  hr = walk(root.get(), 0);
  PutStream(root.get(), u"added", Pattern(5000, 9));
  PutStream(root.get(), u"small", Pattern(10, 9));
  root->DestroyElement(u"large");
  root->Commit(STGC_DEFAULT);
  return hr;
}

struct Damage {
  const char* what;
  std::function<void(Layout&)> apply;
  HRESULT expected;
};

TEST(HostileCompoundFile, EachDamageGivesItsStatus) {
  const Image good = GoodImage();
  ASSERT_EQ(Exercise(good), S_OK);
  const Damage damages[] = {
      {"signature", [](Layout& l) { l.img[0] ^= 0xFF; }, STG_E_FILEALREADYEXISTS},
      {"shorter than a header", [](Layout& l) { l.img.resize(300); }, STG_E_FILEALREADYEXISTS},
      {"empty", [](Layout& l) { l.img.clear(); }, STG_E_FILEALREADYEXISTS},
      {"sector shift", [](Layout& l) { Store16(l.At(0x1E), 12); }, STG_E_INVALIDHEADER},
      {"major version", [](Layout& l) { Store16(l.At(0x1A), 4); }, STG_E_INVALIDHEADER},
      {"byte order", [](Layout& l) { Store16(l.At(0x1C), 0xFEFF); }, STG_E_INVALIDHEADER},
      {"mini sector shift", [](Layout& l) { Store16(l.At(0x20), 7); }, STG_E_INVALIDHEADER},
      {"mini stream cutoff", [](Layout& l) { Store32(l.At(0x38), 8192); }, STG_E_INVALIDHEADER},
      {"huge FAT count", [](Layout& l) { Store32(l.At(0x2C), 0x7FFFFFFF); }, STG_E_DOCFILECORRUPT},
      {"no FAT", [](Layout& l) { Store32(l.At(0x2C), 0); }, STG_E_DOCFILECORRUPT},
      {"FAT sector past the end", [](Layout& l) { Store32(l.At(0x4C), 5000); },
       STG_E_DOCFILECORRUPT},
      {"FAT sector named twice",
       [](Layout& l) {
         Store32(l.At(0x2C), 2);
         Store32(l.At(0x50), l.Header32(0x4C));
       },
       STG_E_DOCFILECORRUPT},
      {"DIFAT sector past the end",
       [](Layout& l) {
         Store32(l.At(0x2C), 110);
         for (uint32_t i = 1; i < kHeaderDifatCount; ++i) Store32(l.At(0x4C + 4 * i), i + 1);
         Store32(l.At(0x44), 100000);
         Store32(l.At(0x48), 1);
       },
       STG_E_DOCFILECORRUPT},
      {"directory past the end", [](Layout& l) { Store32(l.At(0x30), 100000); },
       STG_E_DOCFILECORRUPT},
      {"directory chain loops",
       [](Layout& l) { l.SetNext(l.Next(l.Header32(0x30)), l.Header32(0x30)); },
       STG_E_DOCFILECORRUPT},
      {"stream chain loops", [](Layout& l) { l.SetNext(l.Start(u"large") + 5, l.Start(u"large")); },
       STG_E_DOCFILECORRUPT},
      {"stream chain past the end", [](Layout& l) { l.SetNext(l.Start(u"large") + 3, 90000); },
       STG_E_DOCFILECORRUPT},
      {"stream chain ends early", [](Layout& l) { l.SetNext(l.Start(u"large") + 3, kEndOfChain); },
       STG_E_DOCFILECORRUPT},
      {"stream chain through a free sector",
       [](Layout& l) { l.SetNext(l.Start(u"large") + 3, kFreeSector); }, STG_E_DOCFILECORRUPT},
      {"stream larger than the file",
       [](Layout& l) { Store32(l.Entry(u"large") + 0x78, 0x10000000); }, STG_E_DOCFILECORRUPT},
      {"small stream larger than the mini stream",
       [](Layout& l) { Store32(l.Entry(u"small") + 0x78, 4000); }, STG_E_DOCFILECORRUPT},
      {"mini chain loops",
       [](Layout& l) {
         uint32_t start = l.Start(u"small");
         Store32(l.At(SectorOffset(l.Header32(0x3C)) + 4 * start), start);
       },
       STG_E_DOCFILECORRUPT},
      {"mini FAT chain loops", [](Layout& l) { l.SetNext(l.Header32(0x3C), l.Header32(0x3C)); },
       STG_E_DOCFILECORRUPT},
      {"mini stream larger than the file",
       [](Layout& l) { Store32(l.At(l.EntryOffset(0) + 0x78), 0x7FFFFF00); }, STG_E_DOCFILECORRUPT},
      {"child id out of range", [](Layout& l) { Store32(l.At(l.EntryOffset(0) + 0x4C), 5000); },
       STG_E_DOCFILECORRUPT},
      {"entry is its own sibling",
       [](Layout& l) { Store32(l.Entry(u"sub") + 0x44, l.Find(u"sub")); }, STG_E_DOCFILECORRUPT},
      {"storage holds its parent's tree",
       [](Layout& l) { Store32(l.Entry(u"sub") + 0x4C, Load32(l.At(l.EntryOffset(0) + 0x4C))); },
       STG_E_DOCFILECORRUPT},
      {"link to an unused entry", [](Layout& l) { Store32(l.At(l.EntryOffset(0) + 0x4C), 7); },
       STG_E_DOCFILECORRUPT},
      {"name longer than 31", [](Layout& l) { Store16(l.Entry(u"sub") + 0x40, 66); },
       STG_E_DOCFILECORRUPT},
      {"name length odd", [](Layout& l) { Store16(l.Entry(u"sub") + 0x40, 7); },
       STG_E_DOCFILECORRUPT},
      {"name not terminated",
       [](Layout& l) {
         uint8_t* e = l.Entry(u"sub");
         for (int i = 0; i < 32; ++i) Store16(e + 2 * i, 'A');
         Store16(e + 0x40, 64);
       },
       STG_E_DOCFILECORRUPT},
      {"unknown entry type", [](Layout& l) { l.Entry(u"small")[0x42] = 7; }, STG_E_DOCFILECORRUPT},
      {"second root", [](Layout& l) { l.Entry(u"small")[0x42] = 5; }, STG_E_DOCFILECORRUPT},
      {"no root", [](Layout& l) { l.At(l.EntryOffset(0))[0x42] = 1; }, STG_E_DOCFILECORRUPT},
      // Counts that the chains make redundant are not trusted, so they do no harm.
      {"huge mini FAT count", [](Layout& l) { Store32(l.At(0x40), 0xFFFFFFFF); }, S_OK},
      {"huge DIFAT count", [](Layout& l) { Store32(l.At(0x48), 0xFFFFFFFF); }, S_OK},
      {"high half of a stream size",
       [](Layout& l) { Store32(l.Entry(u"large") + 0x7C, 0xFFFFFFFF); }, S_OK},
  };
  for (const Damage& damage : damages) {
    Image image = good;
    Layout layout(image);
    damage.apply(layout);
    EXPECT_EQ(Exercise(image), damage.expected) << damage.what;
  }
}

// Regression: chains that share sectors were accepted, and the first write through one of them
// destroyed the other (the directory, the mini FAT, another stream).
TEST(HostileCompoundFile, ChainsThatShareSectorsAreRefusedAtOpen) {
  const Image good = GoodImage();
  const Damage damages[] = {
      {"the mini stream runs on through the directory",
       [](Layout& l) { l.SetNext(l.LastOf(l.Start(u"Root Entry")), l.Header32(0x30)); },
       STG_E_DOCFILECORRUPT},
      {"the mini stream runs on through the mini FAT",
       [](Layout& l) { l.SetNext(l.LastOf(l.Start(u"Root Entry")), l.Header32(0x3C)); },
       STG_E_DOCFILECORRUPT},
      {"the mini FAT runs on through the directory",
       [](Layout& l) { l.SetNext(l.LastOf(l.Header32(0x3C)), l.Header32(0x30)); },
       STG_E_DOCFILECORRUPT},
      {"a stream runs on through the mini stream",
       [](Layout& l) { l.SetNext(l.LastOf(l.Start(u"large")), l.Start(u"Root Entry")); },
       STG_E_DOCFILECORRUPT},
      {"two small streams share mini sectors",
       [](Layout& l) {
         uint32_t last = l.Start(u"small");
         while (Load32(l.MiniNext(last)) != kEndOfChain) last = Load32(l.MiniNext(last));
         Store32(l.MiniNext(last), l.Start(u"inner"));
       },
       STG_E_DOCFILECORRUPT},
  };
  for (const Damage& damage : damages) {
    Image image = good;
    Layout layout(image);
    damage.apply(layout);
    ASSERT_NE(image, good) << damage.what;
    Ref<ILockBytes> bytes = LockBytesWith(image);
    Ref<IStorage> root;
    EXPECT_EQ(StgOpenStorageOnILockBytes(bytes.get(), nullptr, kOpen, nullptr, 0, root.Out()),
              damage.expected)
        << damage.what;
    EXPECT_FALSE(root) << damage.what;
    // Refused before anything was written.
    EXPECT_EQ(ImageOf(bytes.get()), image) << damage.what;
  }
}

// Regression: a sector at which a damaged chain breaks (its end mark turned free, a link past the
// end of the file) was handed to the next new chain, which made the damaged chain walkable through
// it: the two shared a sector and the file, sound before, no longer opened.
TEST(HostileCompoundFile, ANewChainNeverTakesASectorADamagedChainNames) {
  const Image good = GoodImage();
  // Each damage answers where the bytes of the unit at which the chain breaks lie, when they lie
  // in the file.
  struct Case {
    const char* what;
    const char16_t* damaged;
    std::function<std::pair<uint64_t, uint32_t>(Layout&)> apply;
  };
  const Case cases[] = {
      {"small stream's end mark free", u"small",
       [](Layout& l) {
         uint32_t last = l.Start(u"small");
         while (Load32(l.MiniNext(last)) != kEndOfChain) last = Load32(l.MiniNext(last));
         Store32(l.MiniNext(last), kFreeSector);
         uint32_t sector = l.Start(u"Root Entry");
         for (uint32_t i = 0; i < last * kMiniSectorSize / kSectorSize; ++i)
           sector = l.Next(sector);
         return std::make_pair(SectorOffset(sector) + last * kMiniSectorSize % kSectorSize,
                               kMiniSectorSize);
       }},
      {"large stream's end mark free", u"large",
       [](Layout& l) {
         const uint32_t last = l.LastOf(l.Start(u"large"));
         l.SetNext(last, kFreeSector);
         return std::make_pair(SectorOffset(last), kSectorSize);
       }},
      {"large stream's link past the end", u"large",
       [](Layout& l) {
         const uint32_t fileSectors = static_cast<uint32_t>(l.img.size() / kSectorSize - 1);
         l.SetNext(l.LastOf(l.Start(u"large")), fileSectors + 3);
         return std::make_pair(uint64_t{0}, uint32_t{0});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Image image = good;
    Layout layout(image);
    const auto [at, length] = c.apply(layout);
    const Image unit(image.begin() + at, image.begin() + at + length);
    Ref<ILockBytes> bytes = LockBytesWith(image);
    {
      Ref<IStorage> root;
      ASSERT_EQ(StgOpenStorageOnILockBytes(bytes.get(), nullptr, kOpen, nullptr, 0, root.Out()),
                S_OK);
      // New chains of both kinds, enough to take every free sector and grow the file.
      for (int i = 0; i < 12; ++i) {
        const std::u16string name = u"new" + std::u16string(1, u'A' + i);
        ASSERT_EQ(PutStream(root.get(), name.c_str(), Pattern(i % 2 ? 30 + 70 * i : 5000 * i, i)),
                  S_OK);
      }
      ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    Ref<IStorage> root;
    ASSERT_EQ(StgOpenStorageOnILockBytes(bytes.get(), nullptr, kOpen, nullptr, 0, root.Out()),
              S_OK);
    HRESULT damaged = S_OK;
    GetStream(root.get(), c.damaged, &damaged);
    EXPECT_EQ(damaged, STG_E_DOCFILECORRUPT);
    const Image written = ImageOf(bytes.get());
    EXPECT_EQ(Image(written.begin() + at, written.begin() + at + length), unit);
    for (int i = 0; i < 12; ++i) {
      const std::u16string name = u"new" + std::u16string(1, u'A' + i);
      EXPECT_EQ(GetStream(root.get(), name.c_str()), Pattern(i % 2 ? 30 + 70 * i : 5000 * i, i));
    }
    Ref<IStorage> sub;
    ASSERT_EQ(root->OpenStorage(u"sub", nullptr, kOpen, nullptr, 0, sub.Out()), S_OK);
    EXPECT_EQ(GetStream(sub.get(), u"inner"), Pattern(200, 3));
    // Destroying the damaged stream frees what it held, and the file stays sound.
    sub.Reset();
    EXPECT_EQ(root->DestroyElement(c.damaged), S_OK);
    EXPECT_EQ(PutStream(root.get(), u"after", Pattern(9000, 5)), S_OK);
    root.Reset();
    ASSERT_EQ(StgOpenStorageOnILockBytes(bytes.get(), nullptr, kOpen, nullptr, 0, root.Out()),
              S_OK);
    EXPECT_EQ(GetStream(root.get(), u"after"), Pattern(9000, 5));
  }
}

// The sector where a damaged chain breaks, the file's last, is not cut off when the file is
// written: the damaged stream keeps its bytes.
TEST(HostileCompoundFile, TheLastSectorADamagedChainNamesIsNotCutOff) {
  Image image;
  {
    Ref<ILockBytes> bytes;
    Ref<IStorage> root;
    ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.Out()), S_OK);
    ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes.get(), kCreate, 0, root.Out()), S_OK);
    ASSERT_EQ(PutStream(root.get(), u"large", Pattern(6000, 4)), S_OK);
    root.Reset();
    image = ImageOf(bytes.get());
  }
  Layout layout(image);
  const uint32_t last = layout.LastOf(layout.Start(u"large"));
  ASSERT_EQ(SectorOffset(last) + kSectorSize, image.size()) << "the stream ends the file";
  layout.SetNext(last, kFreeSector);
  const Image tail(image.end() - kSectorSize, image.end());
  Ref<ILockBytes> bytes = LockBytesWith(image);
  {
    Ref<IStorage> root;
    ASSERT_EQ(StgOpenStorageOnILockBytes(bytes.get(), nullptr, kOpen, nullptr, 0, root.Out()),
              S_OK);
    const GUID changed = {0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    ASSERT_EQ(root->SetClass(changed), S_OK);  // a change that writes the file, taking nothing
  }
  const Image written = ImageOf(bytes.get());
  ASSERT_NE(written, image);
  ASSERT_EQ(written.size(), image.size());
  EXPECT_EQ(Image(written.end() - kSectorSize, written.end()), tail);
}

// Regression: destroying a stream whose damaged chain ran into a sector of the FAT freed that
// sector, and the next new chain was written over the FAT.
TEST(HostileCompoundFile, DestroyingADamagedStreamLeavesTheFatItsSectors) {
  Image image = GoodImage();
  Layout layout(image);
  layout.SetNext(layout.Start(u"large"), layout.Header32(0x4C));
  Ref<ILockBytes> bytes = LockBytesWith(image);
  {
    Ref<IStorage> root;
    ASSERT_EQ(StgOpenStorageOnILockBytes(bytes.get(), nullptr, kOpen, nullptr, 0, root.Out()),
              S_OK);
    EXPECT_EQ(root->DestroyElement(u"large"), S_OK);
    for (int i = 0; i < 6; ++i) {
      const std::u16string name = u"new" + std::u16string(1, u'A' + i);
      ASSERT_EQ(PutStream(root.get(), name.c_str(), Pattern(6000 + 100 * i, i)), S_OK);
    }
  }
  Ref<IStorage> root;
  ASSERT_EQ(StgOpenStorageOnILockBytes(bytes.get(), nullptr, kOpen, nullptr, 0, root.Out()), S_OK);
  for (int i = 0; i < 6; ++i) {
    const std::u16string name = u"new" + std::u16string(1, u'A' + i);
    EXPECT_EQ(GetStream(root.get(), name.c_str()), Pattern(6000 + 100 * i, i));
  }
  EXPECT_EQ(GetStream(root.get(), u"small"), Pattern(100, 1));
}

TEST(HostileCompoundFile, RandomDamageNeverCrashesOrHangs) {
  const Image good = GoodImage(80);
  ASSERT_EQ(Exercise(good), S_OK);
  // The sectors that hold structure: header, FAT, directory.
  std::vector<uint64_t> structure = {0};
  {
    Image copy = good;
    Layout layout(copy);
    structure.push_back(SectorOffset(layout.Header32(0x4C)));
    for (uint32_t s = layout.Header32(0x30), n = 0; s != kEndOfChain && n < 100;
         s = layout.Next(s), ++n)
      structure.push_back(SectorOffset(s));
  }
  std::mt19937 random(7);
  int failures = 0;
  for (int round = 0; round < 1500; ++round) {
    Image image = good;
    if (round % 10 == 0) {
      image.resize(random() % image.size());
    } else {
      int flips = 1 + random() % 8;
      for (int i = 0; i < flips; ++i) {
        size_t at = random() % 4 == 0 ? random() % image.size()
                                      : structure[random() % structure.size()] + random() % 512;
        if (random() % 2 == 0) {
          image[at] ^= static_cast<uint8_t>(1u << (random() % 8));
        } else {
          image[at] = static_cast<uint8_t>(random());
        }
      }
    }
    if (FAILED(Exercise(image))) ++failures;
  }
  EXPECT_GT(failures, 0);
}

}  // namespace
}  // namespace tamsel::storage::testing
