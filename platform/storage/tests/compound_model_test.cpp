// Random writes, resizes and reads of streams, checked against strings in memory.
#include <random>

#include "platform/base/unicode.h"
#include "platform/storage/tests/storage_test_util.h"

namespace tamsel::storage::testing {
namespace {

// A stream under test together with the bytes it should hold. The open stream is kept between
// steps, so later operations go through the same object until Recreate or Reopen replaces it.
struct Slot {
  bool inSub;
  std::u16string name;
  std::string model;
  Ref<IStream> stream;
};

// Applies each random operation both to a stream and to its string. Streams share one file, so
// damage that one operation does to a neighbour is found when that neighbour is read.
class Model {
 public:
  Model() {
    EXPECT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes_.Out()), S_OK);
    EXPECT_EQ(StgCreateDocfileOnILockBytes(bytes_.get(), kCreate, 0, root_.Out()), S_OK);
    EXPECT_EQ(root_->CreateStorage(u"sub", kCreate, 0, 0, sub_.Out()), S_OK);
    for (int i = 0; i < 12; ++i) {
      // Slots 0 to 7 go into the root and 8 to 11 into sub, which is why sub_ has to exist before
      // this loop.
      slots_.push_back({i >= 8, Utf8ToUtf16("stream" + std::to_string(i)), "", {}});
      EXPECT_EQ(
          Parent(slots_.back())
              ->CreateStream(slots_.back().name.c_str(), kCreate, 0, 0, slots_.back().stream.Out()),
          S_OK);
    }
  }

  IStorage* Parent(const Slot& slot) { return slot.inSub ? sub_.get() : root_.get(); }

  // Sizes that cross the cutoff often.
  uint64_t RandomSize() {
    switch (random_() % 3) {
      case 0:
        return random_() % 4096;
      case 1:
        // Gives 3900 to 4299, so about half of these sizes fall on each side of 4096.
        return 3900 + random_() % 400;
      default:
        return random_() % 40000;
    }
  }

  void Write(Slot& slot) {
    // The position may lie up to 199 bytes past the end, which leaves a gap.
    uint64_t pos = random_() % (slot.model.size() + 200);
    size_t length = 1 + random_() % (random_() % 2 ? 100 : 9000);
    std::string data = Pattern(length, random_());
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(pos);
    ASSERT_EQ(slot.stream->Seek(at, STREAM_SEEK_SET, nullptr), S_OK);
    ASSERT_EQ(slot.stream->Write(data.data(), static_cast<ULONG>(length), nullptr), S_OK);
    // The gap must read as zeros. With a model of 50 bytes, a write of 10 bytes at 120 first
    // extends the model to 130 with zeros, then replaces bytes 120 to 129.
    if (slot.model.size() < pos + length) slot.model.resize(pos + length, '\0');
    slot.model.replace(pos, length, data);
  }

  void Resize(Slot& slot) {
    ULARGE_INTEGER size;
    size.QuadPart = RandomSize();
    ASSERT_EQ(slot.stream->SetSize(size), S_OK);
    slot.model.resize(size.QuadPart, '\0');
  }

  void Read(IStream* stream, const std::string& model) {
    uint64_t pos = random_() % (model.size() + 10);
    ULONG length = 1 + random_() % 6000;
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(pos);
    ASSERT_EQ(stream->Seek(at, STREAM_SEEK_SET, nullptr), S_OK);
    std::string got(length, '\0');
    ULONG count = 0;
    // A read that reaches the end may return S_FALSE, which is a success code, so the count
    // decides how much is compared.
    ASSERT_TRUE(SUCCEEDED(stream->Read(got.data(), length, &count)));
    got.resize(count);
    // The position can be up to 9 bytes past the end, where substr would throw. For 20 bytes and
    // position 25 nothing is expected.
    EXPECT_EQ(got, pos < model.size() ? model.substr(pos, length) : "");
  }

  void ReadThroughClone(Slot& slot) {
    Ref<IStream> clone;
    ASSERT_EQ(slot.stream->Clone(clone.Out()), S_OK);
    Read(clone.get(), slot.model);
  }

  void Recreate(Slot& slot) {
    // The slot's own reference is dropped before its element is destroyed.
    slot.stream.Reset();
    ASSERT_EQ(Parent(slot)->DestroyElement(slot.name.c_str()), S_OK);
    ASSERT_EQ(Parent(slot)->CreateStream(slot.name.c_str(), kCreate, 0, 0, slot.stream.Out()),
              S_OK);
    slot.model.clear();
  }

  // Commits and reads every stream from a copy of the image.
  void CheckCopy() {
    // The root stays open here, so its changes are committed before the image is copied.
    ASSERT_EQ(root_->Commit(STGC_DEFAULT), S_OK);
    Ref<ILockBytes> copyBytes = LockBytesWith(ImageOf(bytes_.get()));
    Ref<IStorage> copy, copySub;
    ASSERT_EQ(StgOpenStorageOnILockBytes(copyBytes.get(), nullptr, kOpen, nullptr, 0, copy.Out()),
              S_OK);
    ASSERT_EQ(copy->OpenStorage(u"sub", nullptr, kOpen, nullptr, 0, copySub.Out()), S_OK);
    for (const Slot& slot : slots_) {
      IStorage* parent = slot.inSub ? copySub.get() : copy.get();
      EXPECT_EQ(GetStream(parent, slot.name.c_str()), slot.model) << Utf16ToUtf8(slot.name);
    }
  }

  // Releases everything, opens the file again and reopens every stream.
  void Reopen() {
    // Releases from the inside out: streams, then sub, then root. No Commit comes first, so the
    // releases alone must leave the full content in bytes_.
    for (Slot& slot : slots_) slot.stream.Reset();
    sub_.Reset();
    root_.Reset();
    ASSERT_EQ(StgOpenStorageOnILockBytes(bytes_.get(), nullptr, kOpen, nullptr, 0, root_.Out()),
              S_OK);
    ASSERT_EQ(root_->OpenStorage(u"sub", nullptr, kOpen, nullptr, 0, sub_.Out()), S_OK);
    for (Slot& slot : slots_)
      ASSERT_EQ(Parent(slot)->OpenStream(slot.name.c_str(), nullptr, kOpen, 0, slot.stream.Out()),
                S_OK);
  }

  void Run(int steps) {
    // The helpers' ASSERTs return only from the helpers, so the loop itself looks for a fatal
    // failure before going on with a model that may no longer match.
    for (int step = 0; step < steps && !::testing::Test::HasFatalFailure(); ++step) {
      Slot& slot = slots_[random_() % slots_.size()];
      // Of 4000 steps, about 1600 write and 800 resize. Recreate runs in about one step of 40,
      // CheckCopy in one of 200 and Reopen in one of 400, since these disturb or cost more.
      switch (random_() % 10) {
        case 0:
        case 1:
        case 2:
        case 3:
          Write(slot);
          break;
        case 4:
        case 5:
          Resize(slot);
          break;
        case 6:
          Read(slot.stream.get(), slot.model);
          break;
        case 7:
          ReadThroughClone(slot);
          break;
        case 8:
          if (random_() % 4 == 0) Recreate(slot);
          break;
        default:
          if (random_() % 20 == 0) CheckCopy();
          if (random_() % 40 == 0) Reopen();
          break;
      }
    }
    CheckCopy();
  }

 private:
  // The fixed seed gives the same numbers on every run. An added or removed draw shifts all the
  // later ones.
  std::mt19937 random_{20240611};
  // Members are destroyed in reverse order, so the streams go first, then sub_, root_ and at last
  // the bytes beneath them. Keep this order.
  Ref<ILockBytes> bytes_;
  Ref<IStorage> root_;
  Ref<IStorage> sub_;
  std::vector<Slot> slots_;
};

TEST(CompoundFileModel, RandomWritesResizesAndReadsMatchAModel) { Model().Run(4000); }

}  // namespace
}  // namespace tamsel::storage::testing
