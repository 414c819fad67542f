// The clipboard and drag formats byte by byte: each written and read back, and hostile blocks
// (counts past the data, offsets outside it, missing terminators) read as nothing. The format
// table, the drop-effect choice and the safe names of category files, without a server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/tests/report_fixture.h"
#include "client/DataHandling/CategoryFileName.h"
#include "client/DataHandling/DataFormats.h"
#include "client/DataHandling/TransferBytes.h"
#include "platform/ui/clipboard_formats.h"
#include "platform/ui/memory_data_object.h"

namespace {

using namespace TransferBytes;

// Builds transfer blocks with the writers, compares them at fixed offsets and passes them to the
// matching readers. The hostile cases are mostly a good block with its count or an offset replaced
// or its end cut off. Readers answer such a block with an empty optional, except the one for
// dropped files, which returns the names it could read. The later tests put blocks into in-memory
// data objects, which DataFormats queries by registered format, and the test must release those
// objects itself.
const GUID kA = MakeGuid("{00112233-4455-6677-8899-AABBCCDDEEFF}");
// The sixteen bytes of a GUID are all different here, so a swapped field or byte shows in the
// comparison.
const GUID kB = MakeGuid("{FFEEDDCC-BBAA-9988-7766-554433221100}");

// Counts and offsets are 32-bit and little-endian. Negative counts are given by their bits,
// 0xFFFFFFFF for -1.
std::string Le32(uint32_t v) { return Dword(v); }

// The size is 4 bytes for the count and 16 for each GUID, so two GUIDs take 36. The first three
// fields of a GUID are little-endian, which turns 00112233 into 33 22 11 00, and the last eight
// bytes keep their order.
TEST(TransferBytesTest, AGuidListIsItsCountAndTheGuidsInTheirBinaryLayout) {
  EXPECT_EQ(GuidList({}), std::string(4, '\0')) << "a list of count 0 is 4 bytes long";
  const std::string two = GuidList({kA, kB, kA});
  ASSERT_EQ(two.size(), 36u) << "a GUID given twice is written once";
  EXPECT_EQ(two.substr(0, 4), Le32(2));
  EXPECT_EQ(two.substr(4, 16),
            std::string("\x33\x22\x11\x00\x55\x44\x77\x66\x88\x99\xAA\xBB\xCC\xDD\xEE\xFF", 16));
  EXPECT_EQ(ReadGuidList(two), (std::vector<GUID>{kA, kB}));
  EXPECT_EQ(ReadGuidList(two + "tail"), (std::vector<GUID>{kA, kB})) << "readers go by the count";

  // The count has to be checked against the bytes present before it is used. The huge one also
  // tests the arithmetic: 0x7FFFFFFF times 16 wraps to -16 in 32 bits, which would pass a plain
  // size comparison.
  struct Case {
    const char* what;
    std::string bytes;
  } hostile[] = {
      {"empty", ""},
      {"a count cut short", std::string(3, '\0')},
      {"a count past the data", Le32(3) + two.substr(4)},
      {"a GUID cut short", two.substr(0, 35)},
      {"a negative count", Le32(0xFFFFFFFF) + two.substr(4)},
      {"a huge count", Le32(0x7FFFFFFF)},
  };
  for (const Case& c : hostile) EXPECT_FALSE(ReadGuidList(c.bytes)) << c.what;
}

TEST(TransferBytesTest, ValuesAndTextsReadBack) {
  EXPECT_EQ(Dword(4), std::string("\x04\x00\x00\x00", 4));
  EXPECT_EQ(ReadDword(Dword(0x01020304)), 0x01020304u);
  EXPECT_FALSE(ReadDword(std::string(3, '\x01')));
  // 19 bytes up to the last slash, two for the accented letter and one for the terminator make 22.
  EXPECT_EQ(Text("http://example.com/é"), std::string("http://example.com/\xC3\xA9\0", 22));
  EXPECT_EQ(ReadText(Text("a b")), "a b");
  // A missing terminator is no error for text: the reader takes all the bytes. The writer, on the
  // other hand, ends at the first NUL it is given, as the next line shows.
  EXPECT_EQ(ReadText("no terminator"), "no terminator");
  EXPECT_EQ(Text(std::string("cut\0here", 8)), std::string("cut\0", 4));
}

TEST(TransferBytesTest, AFileDropIsTheHeaderAndNarrowNamesAndWideOnesAreReadToo) {
  const std::vector<std::string> files = {"/a/b.txt", "/home/u/\xC3\xA9t\xC3\xA9.txt"};
  // The header is five 32-bit values: the offset of the list, two for the drop point, a flag for
  // the point's coordinates and a flag for wide names. The names follow, each with its NUL, and
  // one more NUL ends the list.
  const std::string narrow = DropFilesBytes({"/a/b.txt"}, false);
  EXPECT_EQ(narrow,
            Le32(20) + Le32(0) + Le32(0) + Le32(0) + Le32(0) + std::string("/a/b.txt\0\0", 10));
  EXPECT_EQ(FilesOfDropFiles(DropFilesBytes(files, false)), files);
  EXPECT_EQ(FilesOfDropFiles(DropFilesBytes(files, true)), files) << "UTF-16 names";

  const std::string header = Le32(20) + Le32(0) + Le32(0) + Le32(0) + Le32(0);
  struct Case {
    const char* what;
    std::string bytes;
    // The names expected despite the damage: those that ended properly before the bad place are
    // kept, and a last name without its terminator is dropped. In the wide case three bytes hold
    // one and a half UTF-16 units, so no name is complete.
    std::vector<std::string> files;
  } cases[] = {
      {"the last name without its terminator", header + std::string("/a\0/b", 5), {"/a"}},
      {"no list terminator", header + std::string("/a\0", 3), {"/a"}},
      {"a list outside the bytes", Le32(400) + header.substr(4) + "/a", {}},
      {"a list inside the header", Le32(4) + header.substr(4) + "/a", {}},
      {"a header cut short", header.substr(0, 19), {}},
      {"a wide name cut at an odd byte",
       header.substr(0, 16) + Le32(1) + std::string("/\0a", 3),
       {}},
  };
  for (const Case& c : cases) EXPECT_EQ(FilesOfDropFiles(c.bytes), c.files) << c.what;
}

TEST(TransferBytesTest, AShellIdListArrayIsTheCountTheOffsetsTheDesktopAndTheItems) {
  // An item is a chain of ids, each led by a 16-bit size that includes its own two bytes, and a
  // size of 0 ends the chain. One id of one letter takes 3 + 2 = 5 bytes. The literals are split
  // because the letters after "\x00" would be read as hex digits, and the length is given because
  // of the NULs.
  const std::string a(
      "\x03\x00"
      "a\x00\x00",
      5);
  const std::string bc(
      "\x03\x00"
      "b\x03\x00"
      "c\x00\x00",
      8);
  const std::string array = ShellIdListArray({a, bc});
  // The offsets count from the start of the block, the parent's first. A count and three offsets
  // take 16 bytes, the empty parent list 2, and the first item 5, so the items begin at 18 and 23.
  EXPECT_EQ(array.substr(0, 16), Le32(2) + Le32(16) + Le32(18) + Le32(23));
  EXPECT_EQ(array.substr(16, 2), std::string(2, '\0')) << "the parent is the desktop";
  EXPECT_EQ(array.size(), 16u + 2 + 5 + 8);
  EXPECT_EQ(ReadShellIdListArray(array), (std::vector<std::string>{a, bc}));
  // No items is a valid array and reads back as an empty list, which is different from a refused
  // block.
  EXPECT_EQ(ReadShellIdListArray(ShellIdListArray({})), std::vector<std::string>{});

  // Count 9 would need ten offsets, 44 bytes of the 31 there are. A size of 1 is refused because
  // it is less than the size field itself, so stepping by it would land in the middle of that
  // field.
  struct Case {
    const char* what;
    std::string bytes;
  } hostile[] = {
      {"a count past the offsets", Le32(9) + array.substr(4)},
      {"an offset past the bytes", array.substr(0, 8) + Le32(500) + array.substr(12)},
      {"a list without its terminator", array.substr(0, array.size() - 1)},
      {"an id whose size runs past the bytes",
       Le32(1) + Le32(12) + Le32(14) + std::string(2, '\0') + std::string("\x40\x00x", 3)},
      {"an id of size 1",
       Le32(1) + Le32(12) + Le32(14) + std::string(2, '\0') + std::string("\x01\x00\x00\x00", 4)},
      {"a negative count", Le32(0x80000000) + array.substr(4)},
      {"empty", ""},
  };
  for (const Case& c : hostile) EXPECT_FALSE(ReadShellIdListArray(c.bytes)) << c.what;
}

TEST(TransferBytesTest, AFileGroupDescriptorHoldsOneDescriptorPerFileInABlockForEverySlot) {
  const std::vector<VirtualFile> files = {{"News_Web_ 2003.category", 36}, {"b.category", 52}};
  // The second argument is the number of slots the block is sized for, which may be more than the
  // files given. A reader therefore has to go by the count and not by the length of the block.
  const std::string block = FileGroupDescriptor(files, 2);
  ASSERT_EQ(block.size(), 999u) << "332 x 2 + 335";
  EXPECT_EQ(block.substr(0, 4), Le32(2));
  const std::string first = block.substr(4, kFileDescriptorSize);
  EXPECT_EQ(first.substr(0, 4), Le32(0x40)) << "flags: the size is valid";
  EXPECT_EQ(first.substr(4, 60), std::string(60, '\0')) << "class id, size, point, times";
  // The file size is split into two 32-bit halves, the high one first. The name field starts after
  // them at offset 72.
  EXPECT_EQ(first.substr(64, 8), Le32(0) + Le32(36));
  // The name has 23 bytes; the two zeros compared after it show that the rest of the field is not
  // left unset.
  EXPECT_EQ(first.substr(72, 25), std::string("News_Web_ 2003.category\0\0", 25));
  const auto read = ReadFileGroupDescriptor(block);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->size(), 2u);
  EXPECT_EQ((*read)[1].name, "b.category");
  EXPECT_EQ((*read)[1].size, 52u);

  // One of two categories left out: the block keeps its size, the count says 1.
  const std::string one = FileGroupDescriptor({files[0]}, 2);
  EXPECT_EQ(one.size(), 999u);
  EXPECT_EQ(one.substr(0, 4), Le32(1));

  // A name longer than the field keeps 259 bytes and its NUL, cut at a character.
  const std::string longName = std::string(258, 'x') + "\xC3\xA9";
  // The name has 260 bytes and the field leaves room for 259. A cut there would split the accented
  // letter, so the whole letter goes and 258 bytes remain.
  const auto cut = ReadFileGroupDescriptor(FileGroupDescriptor({{longName, 1}}, 1));
  ASSERT_TRUE(cut);
  EXPECT_EQ((*cut)[0].name, std::string(258, 'x'));

  std::string unterminated = one;
  // 4 bytes of count and 72 of fixed fields come before the first name. Filling the whole field
  // leaves no NUL in it, and a reader that went on looking for one would run into the bytes behind
  // it.
  unterminated.replace(4 + 72, kFileNameField, std::string(kFileNameField, 'n'));
  struct Case {
    const char* what;
    std::string bytes;
  } hostile[] = {
      {"a count past the descriptors", Le32(3) + block.substr(4, 2 * kFileDescriptorSize)},
      {"a descriptor cut short", block.substr(0, 4 + kFileDescriptorSize - 1)},
      {"a name without its NUL", unterminated},
      {"a negative count", Le32(0xFFFFFFFE) + block.substr(4)},
      {"empty", ""},
  };
  for (const Case& c : hostile) EXPECT_FALSE(ReadFileGroupDescriptor(c.bytes)) << c.what;
}

// Blanks at the ends are trimmed, and separators, wildcards, quotes, control characters and dots
// become "_", so ".." cannot survive as a parent reference. Device names get a "_" in any case of
// letters, since Windows reserves them even with an extension. They are matched as a whole:
// "Console" and "COM0" stay. An empty name becomes "_", and UTF-8 letters are kept.
TEST(CategoryFileNameTest, NamesAreMadeSafeForEveryCommonFileSystem) {
  struct Case {
    std::string name;
    std::string file;
  } cases[] = {
      {"News/Web: 2003", "News_Web_ 2003.category"},
      {"  Trips \t", "Trips.category"},
      {"a.b\\c!d?e*f<g>h|i\"j", "a_b_c_d_e_f_g_h_i_j.category"},
      {"tab\there", "tab_here.category"},
      {std::string("nul\0x", 5), "nul_x.category"},
      {"bell\x07", "bell_.category"},
      {"del\x7F", "del_.category"},
      {"CON", "CON_.category"},
      {"lpt1", "lpt1_.category"},
      {"Com9", "Com9_.category"},
      {"COM0", "COM0.category"},
      {"Console", "Console.category"},
      {"", "_.category"},
      {"   ", "_.category"},
      {"..", "__.category"},
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9.category"},
  };
  for (const Case& c : cases) EXPECT_EQ(DataExport::CategoryFileName(c.name), c.file) << c.name;
  // The nine bytes of the extension are kept and the name before it is cut to 246, which makes
  // 255. Cutting the finished name instead would lose the extension.
  const std::string longName = DataExport::CategoryFileName(std::string(300, 'a') + "\xC3\xA9");
  EXPECT_EQ(longName.size(), 255u) << "fits a file name of this file system";
  EXPECT_EQ(longName.substr(longName.size() - 9), ".category");
}

// Fixture for the tests that need registered formats or the report log. The base class is set up
// first, and then traces and failures are switched on, because the last test reads its trace lines
// back from the log. Registering a name again returns the identifier it already has, so a test can
// ask for it independently of the table under test.
class DataFormatsTest : public commontest::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    Configure(0, kReportTrace | kReportFailure);
  }
  UINT Registered(const char* name) { return RegisterClipboardFormat(name); }
};

TEST_F(DataFormatsTest, TheTableHoldsTheThirteenKindsInTheImportsOrderWithTheirMedia) {
  DataFormats formats;
  // Kinds by their position in the table, which is not the kind's own number: position 3 holds
  // kind 7. The size is asserted first because the loop indexes the table by these positions.
  const std::vector<LONG> order = {0, 1, 2, 7, 11, 5, 6, 3, 4, 8, 10, 9, 12};
  ASSERT_EQ(formats.Formats().size(), order.size());
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(formats.Formats()[i].kind, order[i]);
  EXPECT_EQ(formats.FormatOf(DataFormats::kCategorySet), Registered("Pellin.CategorySet"));
  EXPECT_EQ(formats.FormatOf(DataFormats::kFileDrop), CF_HDROP);
  EXPECT_EQ(formats.FormatOf(DataFormats::kText), CF_TEXT);
  EXPECT_EQ(formats.FormatOf(DataFormats::kShellIdList), Registered("Shell IDList Array"));
  // An unknown kind gives format 0 and an unknown format gives kind -1. Kind 0 exists, so 0 cannot
  // stand for "not found" there.
  EXPECT_EQ(formats.FormatOf(42), 0u);
  EXPECT_EQ(formats.KindOf(Registered("FileContents")), DataFormats::kFileContents);
  EXPECT_EQ(formats.KindOf(0), -1);
  EXPECT_EQ(formats.Formats()[0].media, static_cast<DWORD>(TYMED_HGLOBAL | TYMED_ISTREAM));
  EXPECT_EQ(formats.Formats()[3].media, static_cast<DWORD>(TYMED_HGLOBAL));
  EXPECT_EQ(formats.PreferredDropEffectFormat(), Registered("Preferred DropEffect"));
  EXPECT_EQ(formats.DragContextFormat(), Registered("Orvale Drag Context"));
  EXPECT_EQ(DataFormats().FormatOf(DataFormats::kIdBag), formats.FormatOf(DataFormats::kIdBag))
      << "every transfer object of the process gets the same identifiers";
}

// Effects are bits: 1 is copy, 2 move and 4 link, so 7 allows all three. The allowed set is passed
// in and comes back narrowed to what the offered formats support.
TEST_F(DataFormatsTest, TheDropEffectFollowsTheFormatsOfferedAndTheAllowedSet) {
  const UINT idBag = Registered("Pellin.IdBag");
  const UINT categorySet = Registered("Pellin.CategorySet");
  const UINT html = Registered("HTML Format");
  const UINT url = Registered("UniformResourceLocator");
  const UINT bookmark = Registered("Netscape Bookmark");
  struct Case {
    const char* what;
    std::vector<UINT> offered;
    DWORD allowed;
    DWORD effect;
    DWORD allowedAfter;
  } cases[] = {
      {"HTML Format only", {html}, 7, 1, 7},
      {"CF_TEXT and CF_HDROP: text first", {CF_HDROP, CF_TEXT}, 7, 1, 7},
      {"CF_HDROP only: link", {CF_HDROP}, 7, 4, 5},
      {"a bookmark only: copy and link", {bookmark}, 7, 1, 5},
      {"a URL, link allowed", {url}, 4, 4, 4},
      {"an identifier bag, move and link allowed: move", {idBag}, 6, 2, 6},
      {"files, copy and move allowed: copy, never move", {CF_HDROP}, 3, 1, 1},
      {"a category set alone proposes nothing", {categorySet}, 7, 0, 0},
      {"nothing", {}, 7, 0, 0},
  };
  DataFormats formats;
  for (const Case& c : cases) {
    // A fresh object for each case keeps the formats of one case out of the next. It is reference
    // counted and has to be released at the end of the loop body.
    MemoryDataObject* data = MemoryDataObject::Make();
    for (UINT format : c.offered) data->Put(static_cast<CLIPFORMAT>(format), "x");
    // 99 is not a valid effect, so the rows that expect 0 also prove that the call wrote a value.
    DWORD effect = 99;
    DWORD allowed = c.allowed;
    EXPECT_TRUE(formats.GetDropEffect(data, &effect, &allowed));
    EXPECT_EQ(effect, c.effect) << c.what;
    EXPECT_EQ(allowed, c.allowedAfter) << c.what;
    data->Release();
  }
  DWORD effect = 0, allowed = 7;
  EXPECT_FALSE(formats.GetDropEffect(nullptr, &effect, &allowed));
}

TEST_F(DataFormatsTest, AvailabilityAndEntriesAnswerWithoutAServer) {
  DataFormats formats;
  MemoryDataObject* data = MemoryDataObject::Make(
      {{static_cast<CLIPFORMAT>(Registered("Pellin.ObjectSet")), GuidList({kA, kB})}});
  EXPECT_TRUE(formats.HasObjectSet(data));
  EXPECT_FALSE(formats.HasCategorySet(data));
  EXPECT_FALSE(DataFormats::IsAvailable(data, 0)) << "a format nobody registered";
  EXPECT_EQ(formats.ReadIds(data, DataFormats::kObjectSet), (std::vector<GUID>{kA, kB}));
  // A kind that is not offered gives no list at all, not an empty one.
  EXPECT_FALSE(formats.ReadIds(data, DataFormats::kCategorySet));
  // This block takes the place of the first one under the same format. Its count of 5 would need
  // 84 bytes, and 24 are there.
  data->Put(static_cast<CLIPFORMAT>(Registered("Pellin.ObjectSet")), Le32(5) + GuidList({kA}));
  EXPECT_FALSE(formats.ReadIds(data, DataFormats::kObjectSet)) << "a count past the data";
  data->Release();

  EXPECT_FALSE(formats.HasObjectEntry());
  formats.AddEntry(GUID_NULL, DataEntry::kCategory);
  formats.AddEntry(kA, DataEntry::kCategory);
  formats.AddEntry(kB, DataEntry::kObject);
  EXPECT_TRUE(formats.HasObjectEntry());
  // The answer comes from the first category entry alone; the valid kA behind it does not change
  // it.
  EXPECT_FALSE(formats.HasCategoryEntry()) << "the first category entry is the null GUID";
  // The handle is just a value other than null, never used as a window. With it and the changed
  // flag the checks after Reset can fail if a field is left out.
  formats.owner = reinterpret_cast<HWND>(1);
  formats.showProgress = false;
  formats.Reset();
  EXPECT_TRUE(formats.Entries().empty());
  EXPECT_EQ(formats.owner, nullptr);
  EXPECT_TRUE(formats.showProgress);
}

// 15 is a predefined format and has no registered name, and nothing is registered for 0xFFF0, so
// both are traced as decimal numbers, the latter as 65520.
TEST_F(DataFormatsTest, AFormatIsTracedByItsNameOrByItsNumber) {
  DataFormats::TraceFormat("rendering ", Registered("Pellin.IdBag"));
  DataFormats::TraceFormat("rendering ", 15);
  DataFormats::TraceFormat("rendering ", 0xFFF0);
  std::vector<std::string> traced;
  for (const std::string& line : LogLines()) {
    const std::vector<std::string> fields = Fields(line);
    // The text is the eighth field of a trace line. Other records in the log may have fewer, so
    // the count is checked before the fields are read.
    if (fields.size() > 7 && fields[2] == "Trace output") traced.push_back(fields[7]);
  }
  EXPECT_EQ(traced, (std::vector<std::string>{"rendering Pellin.IdBag", "rendering 15",
                                              "rendering 65520"}));
}

}  // namespace
