// Interface holders, GUIDs, task strings, event-sink connections and the URL launcher.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <thread>

#include "Common/COM/CoTaskString.h"
#include "Common/COM/FacePtr.h"
#include "Common/COM/FaceQI.h"
#include "Common/COM/IPtr.h"
#include "Common/COM/Interface.h"
#include "Common/COM/UrlHandler.h"
#include "Common/COM/guid.h"
#include "Common/tests/counted_object.h"
#include "Common/tests/fake_objects.h"
#include "Common/tests/report_fixture.h"
#include "platform/base/taskmem.h"
#include "platform/base/threads.h"

namespace {

using namespace commontest;
using ::testing::HasSubstr;

// Drives the COM holders against fake objects and reads the results from the objects' reference
// counts and from the log. Tests on this fixture compare the logged messages with an exact list or
// count, so a surplus report fails them just as a missing one does. UrlLaunch extends the fixture
// with scripts at the front of PATH, so that a launch leaves its arguments in a file which the
// test polls for, reads and deletes. The reference-counting and task-string tests look at no log
// and use no fixture.
class Holders : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    Configure(0, 8);
  }
  // Keeps the last field of every log line, in log order. Tests that also check the kind of report
  // read field 2 from LogLines themselves.
  std::vector<std::string> Messages() {
    std::vector<std::string> out;
    for (const std::string& line : LogLines()) out.push_back(Fields(line).back());
    return out;
  }
};

TEST_F(Holders, GuidTexts) {
  EXPECT_EQ(guid(GUID_NULL).AsString(), "{00000000-0000-0000-0000-000000000000}");
  struct Case {
    const char* text;
    const char* asString;
  } cases[] = {
      {"{C1E593CF-E40F-4F90-B7F9-B67DD3876C7A}", "{C1E593CF-E40F-4F90-B7F9-B67DD3876C7A}"},
      {"{c1e593cf-e40f-4f90-b7f9-b67dd3876c7a}", "{C1E593CF-E40F-4F90-B7F9-B67DD3876C7A}"},
      {"C1E593CF-E40F-4F90-B7F9-B67DD3876C7A", "{00000000-0000-0000-0000-000000000000}"},
      {"not a guid", "{00000000-0000-0000-0000-000000000000}"},
      {"", "{00000000-0000-0000-0000-000000000000}"},
  };
  // Lower-case digits are accepted and come back in upper case. Text without braces is not
  // accepted and yields the null GUID.
  for (const Case& c : cases) EXPECT_EQ(guid(c.text).AsString(), c.asString) << c.text;
  EXPECT_EQ(std::string(guid("{C1E593CF-E40F-4F90-B7F9-B67DD3876C7A}")),
            "{C1E593CF-E40F-4F90-B7F9-B67DD3876C7A}");
  std::vector<std::string> messages = Messages();
  // Three rows of the table come out as the null GUID, and there are three reports. They follow
  // the table's order, so index 1 belongs to "not a guid".
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[1], "guid::guid(\"not a guid\"): Read failed, returning 0x800401f3.");
  EXPECT_EQ(Fields(LogLines()[1])[2], "General failure");

  // Default construction makes a fresh value each time, not the null GUID. The text form must also
  // read back as the same value.
  guid a, b;
  EXPECT_NE(a, b);
  EXPECT_NE(a, guid(GUID_NULL));
  EXPECT_EQ(guid(a.AsString()), a);
}

TEST_F(Holders, FaceCountsReferencesAndSwallowsAThrowingRelease) {
  FakeObject object;
  {
    Face<IFoo> face(&object);
    Face<IFoo> copy = face;
    // The test's own reference, face and copy make 3.
    EXPECT_EQ(object.refs, 3u);
    Face<IFoo> other;
    other = face;
    // The assignment above took a fourth reference; assigning null gives it back, so the count is
    // 3 again.
    other = nullptr;
    EXPECT_EQ(object.refs, 3u);
    EXPECT_EQ(copy->Foo(), 42);
  }
  EXPECT_EQ(object.refs, 1u);
  EXPECT_TRUE(Messages().empty());

  FakeObject throwing;
  {
    Face<IFoo> face(&throwing);
    // Set only after the holder took its reference, so the throw comes from the release at the end
    // of the scope. It must not leave the holder's destructor, where it would end the program; it
    // shows up as a logged assertion instead.
    throwing.throwOnRelease = true;
  }
  EXPECT_EQ(Messages(), std::vector<std::string>{"Failed \"p==NULL\"."});
  EXPECT_EQ(Fields(LogLines()[0])[2], "Failed assertion");
}

TEST_F(Holders, FaceQIQueriesAndAttaches) {
  FakeObject object;
  {
    FaceQI<IFoo> foo(static_cast<IUnknown*>(&object));
    // A successful query adds one reference to the test's own.
    EXPECT_EQ(object.refs, 2u);
    FaceQI<IBar> bar(static_cast<IUnknown*>(&object));
    EXPECT_TRUE(bar.IsEmpty());
    FaceQI<IBar> none(nullptr);

    FaceQI<IFoo> attached;
    EXPECT_TRUE(attached.Attach(&object));
    // The test's own reference, foo and attached make 3; bar and none hold nothing.
    EXPECT_EQ(object.refs, 3u);
    EXPECT_FALSE(attached.Attach(nullptr));  // left as it was
    EXPECT_FALSE(attached.IsEmpty());
    FaceQI<IBar> other;
    EXPECT_FALSE(other.Attach(&object));
    EXPECT_TRUE(other.IsEmpty());
  }
  EXPECT_EQ(object.refs, 1u);
  // The two failed queries for IBar, one by the constructor and one by Attach, make these two
  // lines. The null source and Attach(nullptr) log nothing.
  EXPECT_EQ(Messages(), (std::vector<std::string>{"A COM interface method returned 0x80004002",
                                                  "A COM interface method returned 0x80004002"}));
}

TEST_F(Holders, EmptyInterfaceThrowsWithIidAndStatus) {
  FakeObject object;
  Interface<IFoo> empty(InterfaceQuery{nullptr, IID_OF(IFoo), false});
  // A null source gives this status, distinct from the E_NOINTERFACE that a real object answers
  // below.
  EXPECT_EQ(empty.sc, HResult(0x80009900));
  Interface<IBar> lacking(InterfaceQuery{&object, IID_OF(IBar), false});
  EXPECT_EQ(lacking.sc, E_NOINTERFACE);
  try {
    // A failed query does not throw by itself; the first use through the arrow does. That use also
    // replaces the holder's E_NOINTERFACE with 0x80009900, as the checks in the handler show.
    lacking->AddRef();
    FAIL() << "nothing thrown";
  } catch (const InterfaceExcep& e) {
    char text[300];
    e.GetErrorMessage(text, sizeof text);
    EXPECT_THAT(text, HasSubstr("Interface<ba2ba2ba-1111-4222-8333-444455556666>"));
    EXPECT_THAT(text, HasSubstr("exception thrown (sc==0x80009900)."));
    EXPECT_EQ(e.where, &lacking);
    EXPECT_EQ(lacking.sc, HResult(0x80009900));
  }
  object.AddRef();  // taken over by the query below
  {
    Interface<IFoo> foo(InterfaceQuery{&object, IID_OF(IFoo), true});
    EXPECT_EQ(foo.sc, 0);
    // The count was 2 after AddRef. The query adds the holder's reference and, with true as its
    // last argument, gives back the one passed in: 2 + 1 - 1 = 2.
    EXPECT_EQ(object.refs, 2u);
    Interface<IFoo> copy;
    copy = foo;
    EXPECT_EQ(copy->Foo(), 42);
    // With copy the count was 3, and Release returns what is left. It also empties the holder, so
    // its destructor does not release a second time.
    EXPECT_EQ(copy.Release(), 2u);
    EXPECT_TRUE(copy.IsEmpty());
  }
  EXPECT_EQ(object.refs, 1u);
}

TEST(RefCounting, ObjectsAreDestroyedWithTheirLastReference) {
  int destroyed = 0;
  // A new object starts with no references, so this call destroys it and returns 0.
  EXPECT_EQ((new CountedObject(&destroyed))->ReleaseIfUnreferenced(), 0);
  EXPECT_EQ(destroyed, 1);

  CountedObject* object = new CountedObject(&destroyed);
  {
    FacePtr<CountedObject> a(object);
    FacePtr<CountedObject> b = a;
    // While a and b hold the object, the call only reports the count, 2, and destroys nothing.
    EXPECT_EQ(object->ReleaseIfUnreferenced(), 2);
    IPtr<CountedObject> c(object);
    b = nullptr;
    // Drops a's reference to the first object, which c alone now keeps alive, so destroyed stays
    // at 1. The end of the scope ends both objects, giving 3.
    a = new CountedObject(&destroyed);
    EXPECT_EQ(destroyed, 1);
  }
  EXPECT_EQ(destroyed, 3);

  // Counting is interlocked: references taken and dropped on several threads balance.
  FacePtr<CountedObject> shared(new CountedObject(&destroyed));
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&shared] {
      for (int i = 0; i < 10000; ++i) FacePtr<CountedObject> copy = shared;
    });
  // All threads must be done before the count is read, and before shared, which they capture by
  // reference, goes away.
  for (std::thread& t : threads) t.join();
  // After 40000 copies only shared's own reference remains. A single lost update would leave
  // another number or destroy the object early.
  EXPECT_EQ(shared->ReleaseIfUnreferenced(), 1);
}

TEST(TaskStrings, AdoptTaskMemoryAndCopyIt) {
  CoTaskString name;
  // Fills taskMem directly, as a method with an out-string parameter would.
  name.taskMem = CoTaskStrDup("from a method");
  CoTaskString pending = name;  // a copy owns its own task memory
  EXPECT_NE(pending.taskMem, name.taskMem);
  // Moves the string into text and leaves taskMem null. The copy in pending is independent of
  // this, so adopting it later still gives the same text.
  name.AdoptTaskMem();
  EXPECT_EQ(name.text, "from a method");
  EXPECT_EQ(name.taskMem, nullptr);
  pending.AdoptTaskMem();
  EXPECT_STREQ(pending.c_str(), "from a method");
  CoTaskString empty;
  empty.AdoptTaskMem();
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(CoTaskString(std::string("text")).text, "text");
  char* out = name.CopyToTaskMem();  // what an out-string of a method hands over
  ASSERT_NE(out, nullptr);
  EXPECT_NE(out, name.c_str());
  EXPECT_STREQ(out, "from a method");
  // The receiver owns what CopyToTaskMem returns and must free it with CoTaskMemFree; name keeps
  // its own text.
  CoTaskMemFree(out);
}

class Sink : public ContainerFace {
 public:
  // Returns a counted reference that the caller must release. Advise does so, which is why the
  // test below sees 2 references and not 3.
  IUnknown* GetSinkUnknown() override {
    object.AddRef();
    return &object;
  }
  FakeObject object;
};

TEST_F(Holders, AdviseAndUnadviseKeepTheCookies) {
  FakeContainer container;
  FaceQI<IConnectionPointContainer> face(static_cast<IUnknown*>(&container));
  {
    Sink sink;
    // Finds the container's point for the IID, connects the sink to it and stores the returned
    // cookie in the sink under that IID, where Unadvise looks it up.
    face.Advise(&sink, IID_OF(IFoo));
    DWORD cookie = 0;
    EXPECT_TRUE(sink.cookies.Lookup(IID_OF(IFoo), cookie));
    EXPECT_EQ(cookie, 42u);
    EXPECT_EQ(container.point.connected, &sink.object);
    EXPECT_EQ(sink.object.refs, 2u);  // the point's; the call's own was given back
    face.Unadvise(&sink, IID_OF(IFoo));
    EXPECT_TRUE(sink.cookies.IsEmpty());
    EXPECT_EQ(container.point.connected, nullptr);
    face.Unadvise(&sink, IID_OF(IFoo));  // nothing stored: nothing happens

    try {
      face.Advise(&sink, IID_OF(IBar));
      FAIL() << "nothing thrown";
    } catch (const InterfaceExcep& e) {
      EXPECT_EQ(e.sc, CONNECT_E_NOCONNECTION);
      // The exception's IID tells which step failed: IConnectionPoint when no point was found,
      // IUnknown when the point refused the sink, as in the next case.
      EXPECT_EQ(e.iid, IID_OF(IConnectionPoint));
    }
    container.point.adviseResult = CONNECT_E_ADVISELIMIT;
    try {
      face.Advise(&sink, IID_OF(IFoo));
      FAIL() << "nothing thrown";
    } catch (const InterfaceExcep& e) {
      EXPECT_EQ(e.sc, CONNECT_E_ADVISELIMIT);
      EXPECT_EQ(e.iid, IID_OF(IUnknown));
    }
    EXPECT_TRUE(Messages().empty());
    container.point.adviseResult = S_OK;
    face.Advise(&sink, IID_OF(IFoo));  // left connected: the sink's end reports it
  }
  EXPECT_EQ(Messages(), std::vector<std::string>{"Failed \"cookies.IsEmpty()\"."});
  // Every point that was looked up has been released, also on the path where its Advise failed.
  EXPECT_EQ(container.point.refs, 1u);
  EXPECT_NE(container.point.connected, nullptr);  // still connected when the sink went
}

// xdg-open is replaced by a script that writes its arguments to a file, and xdg-mime by one that
// names an opener for mailto and ftp URLs only.
class UrlLaunch : public Holders {
 protected:
  void SetUp() override {
    Holders::SetUp();
    bin_ = home() + "/bin";
    CreateDirectories(bin_);
    out_ = home() + "/opened";
    // The script writes the argument count and then each argument on its own line. It writes to a
    // .tmp file and renames it, so that Opened, which waits for the final name, cannot read a
    // half-written file.
    std::string script = "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" + out_ + ".tmp\"\nmv \"" +
                         out_ + ".tmp\" \"" + out_ + "\"\n";
    WriteFileAtomically(bin_ + "/xdg-open", script, 0755);
    // In a query for the default handler the type is the third argument, hence $3. For other
    // schemes the script prints a blank line, which names no opener.
    WriteFileAtomically(
        bin_ + "/xdg-mime",
        "#!/bin/sh\ncase \"$3\" in\n"
        "  x-scheme-handler/mailto|x-scheme-handler/ftp) echo mail-or-ftp.desktop;;\n"
        "  *) echo;;\nesac\n",
        0755);
    oldPath_ = getenv("PATH") ? getenv("PATH") : "";
    // The scripts' folder goes first so that they hide any installed tools. The old path stays
    // behind it because the opener script needs mv.
    setenv("PATH", (bin_ + ":" + oldPath_).c_str(), 1);
  }
  void TearDown() override {
    // The environment belongs to the whole process, so later tests would otherwise still find the
    // scripts.
    setenv("PATH", oldPath_.c_str(), 1);
    Holders::TearDown();
  }
  // The arguments xdg-open was given ("" when it did not run within a few seconds).
  std::string Opened() {
    // Polls up to 500 times at 10 ms, about 5 seconds, because the opener runs as a process of its
    // own and may finish after Launch returns.
    for (int i = 0; i < 500 && !PathFileExists(out_.c_str()); ++i) Sleep(10);
    std::string text = ReadWholeFile(out_).value_or("");
    // Removed so that the next case cannot take this output for its own.
    std::remove(out_.c_str());
    return text;
  }

  std::string bin_, out_, oldPath_;
};

TEST_F(UrlLaunch, OpensDocumentsAndRefusesPrograms) {
  const std::string doc = home() + "/notes.txt";
  const std::string tool = home() + "/tool";
  const std::string entry = home() + "/app.desktop";
  const std::string linkToEntry = home() + "/harmless.html";
  WriteFileAtomically(doc, "text");
  WriteFileAtomically(tool, "#!/bin/sh\n", 0755);
  WriteFileAtomically(entry, "[Desktop Entry]\n");
  // The link's name looks like a web page; only its target shows that it is a desktop entry.
  ASSERT_EQ(symlink(entry.c_str(), linkToEntry.c_str()), 0);
  // Programs by what they are, none of them executable: a desktop entry whose name ends in a
  // blank, a Windows program, a Java archive, an installer, scripts with and without a name that
  // says so; and documents beside them.
  const std::string spaced = home() + "/spaced.desktop ";
  WriteFileAtomically(spaced, "[Desktop Entry]\nType=Application\nExec=reboot\n");
  // The length is given because the literal contains zero bytes, and a plain conversion would stop
  // at the first one.
  WriteFileAtomically(home() + "/setup.exe", std::string("MZ\x90\0\3\0\0\0", 8) + "PE");
  WriteFileAtomically(home() + "/app.jar", std::string("PK\3\4", 4) + "META-INF/MANIFEST.MF");
  WriteFileAtomically(home() + "/setup.msi", "not even an installer");
  WriteFileAtomically(home() + "/install.sh", "echo hello\n");
  WriteFileAtomically(home() + "/run-me", "#!/bin/sh\nreboot\n");
  WriteFileAtomically(home() + "/paper.pdf", "%PDF-1.4\n");
  WriteFileAtomically(home() + "/page.html", "<html><body>hi</body></html>");
  // A plain open of a pipe for reading blocks until a writer appears, so judging this entry by its
  // content could hang the launch.
  ASSERT_EQ(mkfifo((home() + "/pipe").c_str(), 0600), 0);
  // Several rows name one file in different ways. Percent escapes count as the characters they
  // stand for: %74ool is tool, app%2Edesktop is app.desktop, and spaced.desktop%20 is the name
  // ending in a blank.
  struct Case {
    std::string url;
    bool opened;
  } cases[] = {
      {"http://example.org/a b?q=1&r=$(reboot)", true},
      {"HTTPS://example.org/", true},
      {"file://" + doc, true},
      {"file://localhost" + doc + "#part", true},
      {"file://" + home(), true},
      {"tamsel://navigate?id={5E5FEF80-3EB1-11D2-95C2-00006E248512}", true},
      {"mailto:someone@example.org", true},
      {"ftp://example.org/", true},
      {"file://" + tool, false},
      {"file://" + home() + "/%74ool", false},
      {"file://" + entry, false},
      {"file://" + home() + "/APP.DESKTOP", false},
      {"file://" + home() + "/app%2Edesktop", false},
      {"file://" + home() + "/spaced.desktop%20", false},
      {"file://" + home() + "/setup.exe", false},
      {"file://" + home() + "/app.jar", false},
      {"file://" + home() + "/setup.msi", false},
      {"file://" + home() + "/install.sh", false},
      {"file://" + home() + "/run-me", false},
      {"file://" + home() + "/pipe", false},
      {"file://" + home() + "/paper.pdf", true},
      {"file://" + home() + "/page.html", true},
      {"file://" + linkToEntry, false},
      {"file://elsewhere" + doc, false},
      {"file:relative/path", false},
      {"javascript:alert(1)", false},
      {"data:text/html,<b>x</b>", false},
      {"news:comp.lang", false},
      {"/usr/bin/xterm", false},
      {"-e http://example.org/", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(UrlHandler(c.url).Launch(), c.opened);
    if (c.opened) {
      // Exactly one argument, equal to the URL byte for byte. For the first row this shows that
      // neither the blank split it nor a shell expanded $(reboot).
      EXPECT_EQ(Opened(), "1\n" + c.url + "\n");
    }
  }
  std::vector<std::string> messages = Messages();
  // One report for each of the 20 refused rows and none for the 10 opened ones. The first refused
  // row is the tool, hence messages[0] below.
  ASSERT_EQ(messages.size(), 20u);
  EXPECT_EQ(messages[0],
            "UrlHandler::Launch: failed to open the browser to the URL \"file://" + tool + "\".");
  EXPECT_EQ(Fields(LogLines()[0])[2], "General failure");
  // Refused rows are not polled for. A file found here would come from an opener that ran after
  // the last accepted row.
  EXPECT_FALSE(PathFileExists(out_.c_str()));
}

TEST_F(UrlLaunch, EmptyUrlIsQuietAndAMissingOpenerIsReported) {
  EXPECT_FALSE(UrlHandler("").Launch());
  EXPECT_TRUE(Messages().empty());
  // Replaces the whole path, so neither the scripts nor an installed opener can be found. TearDown
  // puts the old value back.
  setenv("PATH", (home() + "/nothing-here").c_str(), 1);
  EXPECT_FALSE(UrlHandler("https://example.org/").Launch());
  EXPECT_EQ(Messages(),
            std::vector<std::string>{"UrlHandler::Launch: failed to open the browser to the URL "
                                     "\"https://example.org/\"."});
}

}  // namespace
