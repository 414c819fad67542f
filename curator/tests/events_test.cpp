// Change events of categories as clients hear them: sinks on a single-threaded apartment of the
// test, advised on the connection points of categories of the in-process server, hear the changes
// of the category and of every category below it, on the server's caller threads.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Common/COM/CallerThreadHolder.h"
#include "Common/tests/event_sink.h"
#include "curator/SessionSetFactory.h"
#include "curator/interfaces/Sessions.h"
#include "curator/tests/curator_fixture.h"
#include "testsupport/apartments.h"

namespace curatortest {
namespace {

using eventtest::Heard;
using eventtest::SinkApartment;
using tamsel::testing::PumpUntil;
using tamsel::testing::RunInMta;

// Connects recording sinks, each on its own apartment, to categories and compares the calls they
// log with the changes made. Advise makes the connection and remembers both it and the caller
// thread that serves the sink; Hear pumps messages until enough calls have arrived, as delivery is
// asynchronous. TearDown undoes this in a fixed order: unadvise, wait for the caller threads to
// exit, dispatch what they queued, and only then drop the threads, the sinks and the server. Since
// connections and threads are appended together, threads_[n] belongs to the nth Advise of a test.
class EventsTest : public CuratorTest {
 protected:
  // The cookie is valid only at the point that issued it, so the two are kept together for
  // Unadvise.
  struct Connection {
    Face<IConnectionPoint> point;
    DWORD cookie;
  };

  void TearDown() override {
    // Unadvising has to come before the wait below, which goes on until each thread has exited.
    for (Connection& c : connections_) {
      if (c.point.p) c.point->Unadvise(c.cookie);
    }
    connections_.clear();
    for (Ptr<CallerThread>& thread : threads_)
      PumpUntil([&] { return thread->ExitCode() != STILL_ACTIVE; });
    // The references the ended threads gave back (their proxies of categories) are queued here.
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    // Released only after their exit codes have been read and their queued messages dispatched.
    threads_.clear();
    sinks_.clear();
    CuratorTest::TearDown();
  }

  // A new sink on its own apartment.
  SinkApartment& NewSink() {
    // The sinks are held by pointer so that the reference returned here stays valid when the
    // vector grows with a later sink.
    sinks_.push_back(std::make_unique<SinkApartment>());
    return *sinks_.back();
  }
  // Advises the sink on the category's connection point for iid.
  void Advise(ICategory* category, const IID& iid, SinkApartment& sink) {
    // A failed ASSERT leaves only this helper and not the calling test, and then nothing is
    // recorded for TearDown to undo.
    Face<IConnectionPointContainer> container;
    ASSERT_EQ(category->QueryInterface(IID_OF(IConnectionPointContainer),
                                       reinterpret_cast<void**>(&container.p)),
              S_OK);
    Connection c;
    ASSERT_EQ(container->FindConnectionPoint(iid, &c.point.p), S_OK);
    ASSERT_EQ(c.point->Advise(sink.Proxy(), &c.cookie), S_OK);
    connections_.push_back(std::move(c));
    // Looked up after Advise, through the same sink proxy. A sink advised twice adds its thread
    // twice, which does no harm in TearDown, as the second wait finds it already ended.
    threads_.push_back(CallerThreadHolder::Instance().Find(sink.Proxy()));
  }
  // What the sink heard once it heard `count` calls.
  static std::vector<Heard> Hear(SinkApartment& sink, size_t count) {
    // The count is a lower limit and the whole log is returned, so callers compare the size
    // themselves to notice surplus calls that have arrived.
    PumpUntil([&] { return sink.Sink().Count() >= count; });
    return sink.Sink().Log();
  }

  std::vector<std::unique_ptr<SinkApartment>> sinks_;
  std::vector<Connection> connections_;
  // These references keep the thread objects readable after their threads have ended, so tests can
  // still ask for the exit code.
  std::vector<Ptr<CallerThread>> threads_;
};

// The change happens in b, one level below a and two below the root. Both sinks must hear the add
// and the removal in that order, each on its own apartment's thread.
TEST_F(EventsTest, ObjectAddedTwoLevelsDownIsHeardOnTheParentAndTheRoot) {
  Face<ICategory> a = NewSubcat(Root(), "a");
  Face<ICategory> b = NewSubcat(a, "b");
  SinkApartment& onRoot = NewSink();
  SinkApartment& onA = NewSink();
  Advise(Root(), IID_OF(ICategoryObjectEvents), onRoot);
  Advise(a, IID_OF(ICategoryObjectEvents), onA);
  const GUID object = NewObject();
  ASSERT_EQ(b->AddObject(object), S_OK);
  ASSERT_EQ(b->ForgetObject(object), S_OK);
  for (SinkApartment* sink : {&onRoot, &onA}) {
    std::vector<Heard> heard = Hear(*sink, 2);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].what, "objadd");
    EXPECT_EQ(heard[1].what, "objdel");
    for (const Heard& h : heard) {
      EXPECT_EQ(h.about, IdOf(b));  // the category passed is the changed one, reached by proxy
      EXPECT_EQ(h.id, object);
      EXPECT_EQ(h.thread, sink->ThreadId());
    }
  }
}

// An event climbs along each path separately and is not merged where the paths meet. From "both"
// to "top" there are two paths, over left and over right, so two changes give 2 x 2 = 4 calls.
TEST_F(EventsTest, ACategoryWithTwoParentsIsHeardTwiceOnTheirCommonParent) {
  Face<ICategory> top = NewSubcat(Root(), "top");
  Face<ICategory> left = NewSubcat(top, "left");
  Face<ICategory> right = NewSubcat(top, "right");
  Face<ICategory> both = NewSubcat(left, "both");
  ASSERT_EQ(right->AddSubcat(IdOf(both)), S_OK);
  SinkApartment& sink = NewSink();
  Advise(top, IID_OF(ICategoryObjectEvents), sink);
  Advise(top, IID_OF(ICategoryTreeEvents), sink);  // one thread serves both connections
  // The caller thread belongs to the sink and not to the connection: two Advise calls yield one
  // thread that counts two connections.
  EXPECT_EQ(threads_[0].get(), threads_[1].get());
  EXPECT_EQ(threads_[0]->Connections(), 2);
  const GUID object = NewObject();
  ASSERT_EQ(both->AddObject(object), S_OK);
  ASSERT_EQ(both->SetName("renamed"), S_OK);
  std::vector<Heard> heard = Hear(sink, 4);
  ASSERT_EQ(heard.size(), 4u);
  // Both copies of the add come before either copy of the rename, so the order of the changes
  // holds across the two event interfaces.
  for (int i : {0, 1}) {
    EXPECT_EQ(heard[i].what, "objadd");
    EXPECT_EQ(heard[i].id, object);
  }
  for (int i : {2, 3}) {
    EXPECT_EQ(heard[i].what, "name");
    EXPECT_EQ(heard[i].about, IdOf(both));
    EXPECT_EQ(heard[i].oldName, "both");
    EXPECT_EQ(heard[i].newName, "renamed");
  }
}

// Six calls give five events here: the repeated SetName is silent, and the creation of the child
// is heard as an add followed by a naming.
TEST_F(EventsTest, TreeChangesCarryTheParentAndTheNames) {
  Face<ICategory> a = NewSubcat(Root(), "a");
  SinkApartment& sink = NewSink();
  Advise(Root(), IID_OF(ICategoryTreeEvents), sink);
  ASSERT_EQ(a->SetName("b"), S_OK);
  ASSERT_EQ(a->SetName("b"), S_OK);  // no change, no event
  ASSERT_EQ(a->SetName("c"), S_OK);
  Face<ICategory> child = NewSubcat(a, "child");
  ASSERT_EQ(a->ForgetSubcat(IdOf(child)), S_OK);
  std::vector<Heard> heard = Hear(sink, 5);
  ASSERT_EQ(heard.size(), 5u);
  // Joins kind, old name and new name into one string, so "name" with "a" and "b" reads "namea>b"
  // and a mismatch shows all three at once.
  EXPECT_EQ(heard[0].what + heard[0].oldName + ">" + heard[0].newName, "namea>b");
  EXPECT_EQ(heard[0].about, IdOf(a));
  EXPECT_EQ(heard[1].what + heard[1].oldName + ">" + heard[1].newName, "nameb>c");
  EXPECT_EQ(heard[2].what, "add");
  EXPECT_EQ(heard[2].about, IdOf(a));
  EXPECT_EQ(heard[2].id, IdOf(child));
  // The new child had no name before, so nothing stands between "name" and the arrow. This event
  // follows the add, so a sink learns of the child before its name.
  EXPECT_EQ(heard[3].what + heard[3].oldName + ">" + heard[3].newName, "name>child");
  EXPECT_EQ(heard[4].what, "forget");
  EXPECT_EQ(heard[4].about, IdOf(a));
  EXPECT_EQ(heard[4].id, IdOf(child));
}

// The object lies in two categories under the root. The sink on a hears the change once, while the
// sink on the root hears it twice, once by way of a and once by way of b.
TEST_F(EventsTest, PropertyChangeIsHeardOnEachHoldingCategory) {
  Face<ICategory> a = NewSubcat(Root(), "a");
  Face<ICategory> b = NewSubcat(Root(), "b");
  const GUID object = NewObject();
  ASSERT_EQ(a->AddObject(object), S_OK);
  ASSERT_EQ(b->AddObject(object), S_OK);
  SinkApartment& onRoot = NewSink();
  SinkApartment& onA = NewSink();
  Advise(Root(), IID_OF(IObjectPropEvents), onRoot);
  Advise(a, IID_OF(IObjectPropEvents), onA);
  Face<IEventReflector> reflector;
  ASSERT_EQ(Root()->QueryInterface(IID_OF(IEventReflector), reinterpret_cast<void**>(&reflector.p)),
            S_OK);
  const GUID property = MakeGuid("{4C0F8E2A-17B3-4D59-9E61-2A3B4C5D6E7F}");
  ASSERT_EQ(reflector->PropChanged(object, property), S_OK);
  // A change fired afterwards marks the end of what the property change queued.
  ASSERT_EQ(a->SetName("a2"), S_OK);
  // From here the sink on a also hears tree events of the root, so the rename to "a3" reaches it
  // as its second call, behind the property change.
  Advise(Root(), IID_OF(ICategoryTreeEvents), onA);
  ASSERT_EQ(a->SetName("a3"), S_OK);
  std::vector<Heard> heard = Hear(onA, 2);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].what, "prop");
  EXPECT_EQ(heard[0].id, object);
  EXPECT_EQ(heard[0].about, property);
  // Waits for both copies; this sink listens for property events only, so the renames add nothing
  // to its log.
  heard = Hear(onRoot, 2);
  ASSERT_EQ(heard.size(), 2u);
  for (const Heard& h : heard) {
    EXPECT_EQ(h.what, "prop");
    EXPECT_EQ(h.id, object);
  }
}

// Regression: a property change of a category was sent to the categories of a member record the
// category does not have (and the read created that record in the category's file), so no
// ancestor's sink heard it.
TEST_F(EventsTest, PropertyChangeOfACategoryIsHeardOnItsParents) {
  Face<ICategory> a = NewSubcat(Root(), "a");
  Face<ICategory> c = NewSubcat(a, "c");
  SinkApartment& onA = NewSink();
  SinkApartment& onRoot = NewSink();
  // Both sinks take property and tree events, so that the later rename of a reaches them through
  // the same caller thread as the property change.
  for (SinkApartment* sink : {&onA, &onRoot}) {
    Advise(sink == &onA ? a.p : Root().p, IID_OF(IObjectPropEvents), *sink);
    Advise(sink == &onA ? a.p : Root().p, IID_OF(ICategoryTreeEvents), *sink);
  }
  Face<IEventReflector> reflector;
  ASSERT_EQ(Root()->QueryInterface(IID_OF(IEventReflector), reinterpret_cast<void**>(&reflector.p)),
            S_OK);
  // The id passed is that of a category, not of a member object, so the event has to travel
  // through c's parents.
  ASSERT_EQ(reflector->PropChanged(IdOf(c), PropID_AccessRights), S_OK);
  // Heard after whatever the property change queued.
  ASSERT_EQ(a->SetName("a2"), S_OK);
  for (SinkApartment* sink : {&onA, &onRoot}) {
    // One call is enough to wait for: had the property change been lost, the rename would stand
    // first in the log and the next check would fail.
    std::vector<Heard> heard = Hear(*sink, 1);
    EXPECT_EQ(heard[0].what, "prop");
    EXPECT_EQ(heard[0].id, IdOf(c));
    EXPECT_EQ(heard[0].about, PropID_AccessRights);
  }
  // The category's file holds no member record.
  Face<IPropertySet> set;
  // Opens the stored object directly through the persistence manager, past the category, to see
  // what is really in its file.
  ASSERT_EQ(curator_->PersistenceManager()->OpenObject(nullptr, IdOf(c), &set.p), S_OK);
  Face<IProperty> record;
  EXPECT_EQ(set->OpenProperty(PropID_Parents, &record.p), STG_E_FILENOTFOUND);
  record.p = nullptr;
}

// The enumeration order is fixed, and a point found by interface is the very object that the
// enumeration hands out.
TEST_F(EventsTest, ConnectionPointsAreFoundInTheirOrder) {
  Face<IConnectionPointContainer> container;
  ASSERT_EQ(Root()->QueryInterface(IID_OF(IConnectionPointContainer),
                                   reinterpret_cast<void**>(&container.p)),
            S_OK);
  Face<IEnumConnectionPoints> list;
  ASSERT_EQ(container->EnumConnectionPoints(&list.p), S_OK);
  IConnectionPoint* points[5] = {};
  ULONG fetched = 0;
  // Five are asked for and four exist, and Next answers S_FALSE when it delivers fewer than
  // requested. That also proves there is no fifth point.
  EXPECT_EQ(list->Next(5, points, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 4u);
  const IID order[] = {IID_OF(ICategoryTreeEvents), IID_OF(ICategoryObjectEvents),
                       IID_OF(ICuratorEvents), IID_OF(IObjectPropEvents)};
  for (ULONG i = 0; i < fetched; ++i) {
    IID iid{};
    EXPECT_EQ(points[i]->GetConnectionInterface(&iid), S_OK);
    EXPECT_EQ(iid, order[i]);
    Face<IConnectionPointContainer> back;
    EXPECT_EQ(points[i]->GetConnectionPointContainer(&back.p), S_OK);
    EXPECT_EQ(back.p, container.p);
  }
  Face<IConnectionPoint> found;
  ASSERT_EQ(container->FindConnectionPoint(IID_OF(IObjectPropEvents), &found.p), S_OK);
  EXPECT_EQ(found.p, points[3]);
  // Next hands out a reference with each pointer. They are given back only now, because the
  // comparison above still needs points[3] to be alive.
  for (ULONG i = 0; i < fetched; ++i) points[i]->Release();
  // Starts from a non-null value, so the check below shows that the failed search itself cleared
  // the pointer.
  IConnectionPoint* none = reinterpret_cast<IConnectionPoint*>(1);
  EXPECT_EQ(container->FindConnectionPoint(IID_OF(ICategory), &none), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(none, nullptr);
}

TEST_F(EventsTest, SessionSetStartReachesCuratorEventSinksOnTheRoot) {
  ExpectReport("A COM interface method returned 0x80070057");  // no "Scheduler" category
  SinkApartment& sink = NewSink();
  Advise(Root(), IID_OF(ICuratorEvents), sink);
  // The factory works on the curator attached to it, so this comes before CreateInstance; the
  // block ends the set's life before the factory is detached again.
  curator::SessionSetFactory::Instance().Attach(curator_);
  {
    Face<ISessionSet> set;
    ASSERT_EQ(curator::SessionSetFactory::Instance().CreateInstance(
                  nullptr, IID_OF(ISessionSet), reinterpret_cast<void**>(&set.p)),
              S_OK);
    // Creating the set is enough to fire the event; no method is called on it.
    std::vector<Heard> heard = Hear(sink, 1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].what, "start");
  }
  curator::SessionSetFactory::Instance().Attach(nullptr);
}

// Regression: a client holding a connection point of a category that went reached freed memory.
TEST_F(EventsTest, ConnectionPointOfACategoryThatWentAnswersDisconnected) {
  // Raw pointers, because the proxy is obtained, used and released on a multithreaded apartment
  // and must not be released by a wrapper on the test's own thread.
  IStream* stream = nullptr;
  IConnectionPoint* proxy = nullptr;
  SinkApartment& sink = NewSink();
  GUID id{};
  {
    Face<ICategory> a = NewSubcat(Root(), "a");
    id = IdOf(a);
    Face<IConnectionPointContainer> container;
    ASSERT_EQ(a->QueryInterface(IID_OF(IConnectionPointContainer),
                                reinterpret_cast<void**>(&container.p)),
              S_OK);
    Face<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(IID_OF(ICategoryTreeEvents), &point.p), S_OK);
    // Marshalling gives the other apartment a real proxy; a plain pointer passed across would
    // bypass COM and could not report a disconnected server.
    ASSERT_EQ(CoMarshalInterThreadInterfaceInStream(IID_OF(IConnectionPoint), point, &stream),
              S_OK);
    RunInMta([&] {
      CoGetInterfaceAndReleaseStream(stream, IID_OF(IConnectionPoint),
                                     reinterpret_cast<void**>(&proxy));
    });
  }
  ASSERT_NE(proxy, nullptr);
  // The category's last reference went: it is parked, then destroyed when the server stops.
  EndServer();
  // The calls run on the same kind of apartment that unmarshalled the proxy, as an interface
  // pointer may be used only in its own apartment.
  RunInMta([&] {
    IID iid{};
    DWORD cookie = 0;
    EXPECT_EQ(proxy->GetConnectionInterface(&iid), RPC_E_DISCONNECTED);
    EXPECT_EQ(proxy->Advise(sink.Proxy(), &cookie), RPC_E_DISCONNECTED);
    proxy->Release();
  });
  NewServer();
  // Only the object in memory went; the category is still in the store and the new server loads
  // it.
  EXPECT_FALSE(Get(id).IsEmpty());
}

// Stopping the server has to end the connections that clients left open: the sink's caller thread
// must exit although Unadvise was never called.
TEST_F(EventsTest, SinksStillAdvisedWhenTheServerStopsAreReleasedAndTheirThreadsEnd) {
  SinkApartment& sink = NewSink();
  {
    Face<ICategory> a = NewSubcat(Root(), "a");
    Advise(a, IID_OF(ICategoryObjectEvents), sink);
  }
  connections_.clear();  // the client never unadvises
  // The connection left open keeps the category in memory, so the server finds its map of
  // categories filled when it stops and reports that.
  ExpectReport("Failed \"categoriesByID.IsEmpty()\".");
  EndServer();
  PumpUntil([&] { return threads_[0]->ExitCode() != STILL_ACTIVE; });
  EXPECT_FALSE(threads_[0]->Running());
  // Leaves the fixture with a running server again, as the test found it.
  NewServer();
}

// Runs the timer by hand, so no real interval has to pass. The first tick pings a live sink, the
// second meets a sink that has gone and ends its thread, and after the third the holder no longer
// finds a thread for it.
TEST_F(EventsTest, TheCountTimerPrunesThreadsOfSinksThatWent) {
  SinkApartment& sink = NewSink();
  Advise(Root(), IID_OF(ICategoryObjectEvents), sink);
  curator_->OnTimer(curator::TimerID_CountThreads);  // pings every sink
  // Waits for the ping to arrive before the sink is cut off; otherwise the first tick could
  // already meet a disconnected sink.
  PumpUntil([&] { return sink.Sink().pings == 1; });
  sink.Disconnect();
  ExpectReport("has been unexpectedly cut off.");
  curator_->OnTimer(curator::TimerID_CountThreads);  // the sink is found gone
  // The thread ends on its own time, so its exit is awaited before the last tick.
  PumpUntil([&] { return threads_[0]->ExitCode() != STILL_ACTIVE; });
  curator_->OnTimer(curator::TimerID_CountThreads);
  EXPECT_FALSE(CallerThreadHolder::Instance().Find(sink.Proxy()));
}

}  // namespace
}  // namespace curatortest
