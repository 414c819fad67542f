// Change events across processes: clients of the real server open named sessions; one changes the
// tree, the objects and a property, the other hears every change through a sink advised on the
// root, in order, and once per path for a category with two parents. A client that stops
// answering never keeps the server alive.
#include <signal.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "Common/tests/event_sink.h"
#include "curator/server/tests/server_process_fixture.h"
#include "platform/com/connectionpoints.h"

namespace {

using eventtest::Heard;
using eventtest::SinkApartment;
using servertest::ChildProcess;
using servertest::CreateLocal;
using servertest::CuratorServerTest;
using servertest::Drop;
using servertest::Hex;
using servertest::kExitStatus;

class EventsProcessTest : public CuratorServerTest {
 protected:
  // Advises the sink on the root's four connection points; released at the end of the test.
  void ListenOnRoot(ICurator* curator, SinkApartment& sink) {
    ICategory* root = nullptr;
    ASSERT_EQ(curator->GetRootCategory(&root), S_OK);
    IConnectionPointContainer* container = nullptr;
    ASSERT_EQ(root->QueryInterface(IID_OF(IConnectionPointContainer),
                                   reinterpret_cast<void**>(&container)),
              S_OK);
    for (const IID& iid : {IID_OF(ICategoryTreeEvents), IID_OF(ICategoryObjectEvents),
                           IID_OF(ICuratorEvents), IID_OF(IObjectPropEvents)}) {
      IConnectionPoint* point = nullptr;
      DWORD cookie = 0;
      ASSERT_EQ(container->FindConnectionPoint(iid, &point), S_OK);
      ASSERT_EQ(point->Advise(sink.Proxy(), &cookie), S_OK);
      advised_.emplace_back(point, cookie);
    }
    container->Release();
    root->Release();
  }
  void StopListening() {
    for (auto& [point, cookie] : advised_) {
      point->Unadvise(cookie);
      point->Release();
    }
    advised_.clear();
  }
  void TearDown() override {
    StopListening();
    CuratorServerTest::TearDown();
  }

  // The client's answer to one command.
  static std::string Ask(ChildProcess& client, const std::string& command) {
    client.Send(command);
    return client.ReadLine().value_or("none");
  }

  // Waits until the sink heard `count` events (at most 20 s).
  static std::vector<Heard> WaitHeard(SinkApartment& sink, size_t count) {
    for (int i = 0; i < 2000 && sink.Sink().Count() < count; ++i) Sleep(10);
    return sink.Sink().Log();
  }

 private:
  std::vector<std::pair<IConnectionPoint*, DWORD>> advised_;
};

// What a sink heard, in a form that compares and prints well.
std::string Describe(const Heard& h) {
  std::string text = h.what + " " + GuidToString(h.about) + " " + GuidToString(h.id);
  if (h.what == "name") text += " '" + h.oldName + "'->'" + h.newName + "'";
  return text;
}

TEST_F(EventsProcessTest, AClientHearsEveryChangeAnotherClientMakesInOrder) {
  MakeDatabase();
  // The listener: this process, with a named session and a sink on the root.
  ISessionSet* set = CreateLocal<ISessionSet>(CLSID_CuratorSessionSet);
  ASSERT_NE(set, nullptr);
  ISession* session = nullptr;
  ASSERT_EQ(set->OpenSession(0, &session), S_OK);
  ASSERT_EQ(session->SetName("Listener"), S_OK);
  ICurator* curator = CreateLocal<ICurator>(CLSID_Curator);
  ASSERT_NE(curator, nullptr);
  SinkApartment sink;
  ListenOnRoot(curator, sink);

  // The changer: another client process with a session of its own.
  auto changer = Client("Changer");
  EXPECT_EQ(Ask(*changer, "names"), "Changer,Listener");
  const std::string a = Ask(*changer, "create root A");
  const std::string b = Ask(*changer, "create " + a + " B");
  ASSERT_EQ(a.size(), 38u) << a;
  ASSERT_EQ(b.size(), 38u) << b;
  // B now hangs under A and under the root: a change of B reaches the root on two paths.
  EXPECT_EQ(Ask(*changer, "link root " + b), Hex(S_OK));
  const std::string object = Ask(*changer, "addobj " + b);
  ASSERT_EQ(object.size(), 38u) << object;
  const std::string property = "{6A1C7E55-2F0B-4C1D-9E3A-5B7F8D9C0A1B}";
  EXPECT_EQ(Ask(*changer, "prop " + object + " " + property), Hex(S_OK));
  EXPECT_EQ(Ask(*changer, "rename " + a + " A2"), Hex(S_OK));
  EXPECT_EQ(Ask(*changer, "delobj " + b + " " + object), Hex(S_OK));
  EXPECT_EQ(Ask(*changer, "forget root " + b), Hex(S_OK));

  const std::string root = GuidToString(ArkID_Root);
  const std::string none = GuidToString(GUID_NULL);
  const std::vector<std::string> expected = {
      "add " + root + " " + a,
      "name " + a + " " + none + " ''->'A'",
      "add " + a + " " + b,
      "name " + b + " " + none + " ''->'B'",
      "add " + root + " " + b,
      "objadd " + b + " " + object,  // B, then A, then the root
      "objadd " + b + " " + object,  // B, then the root
      "prop " + property + " " + object,
      "prop " + property + " " + object,
      "name " + a + " " + none + " 'A'->'A2'",
      "objdel " + b + " " + object,
      "objdel " + b + " " + object,
      "forget " + root + " " + b,
  };
  std::vector<Heard> heard = WaitHeard(sink, expected.size());
  Sleep(200);  // nothing more arrives
  heard = sink.Sink().Log();
  std::vector<std::string> described;
  for (const Heard& h : heard) described.push_back(Describe(h));
  EXPECT_EQ(described, expected);

  changer->CloseInput();
  EXPECT_EQ(changer->WaitExitCode(), 0);
  StopListening();
  Drop(curator);
  session->Release();
  Drop(set);
}

// A client that stops answering (SIGSTOP) while its sink is advised and its session open: the
// server cuts it off after the runtime's silence bound, and ends when the last live client goes.
TEST_F(EventsProcessTest, AFrozenClientDoesNotKeepTheServerAlive) {
  MakeDatabase();
  setenv("TAMSEL_PEER_SILENCE_MS", "2000", 1);
  auto server = StartServer();
  auto frozen = Client("Frozen");
  EXPECT_EQ(Ask(*frozen, "listen"), Hex(S_OK));
  ASSERT_EQ(kill(frozen->pid(), SIGSTOP), 0);

  // Changes keep coming while the sink cannot answer; the server's thread is never held up.
  ICurator* curator = CreateLocal<ICurator>(CLSID_Curator);
  ASSERT_NE(curator, nullptr);
  for (const char* name : {"One", "Two", "Three"}) NewNamedSubcat(curator, name);
  ICategory* root = nullptr;
  EXPECT_EQ(curator->GetRootCategory(&root), S_OK);
  Drop(root);
  Drop(curator);

  const DWORD released = GetTickCount();
  EXPECT_EQ(server->WaitExitCode(60000), kExitStatus);
  EXPECT_LT(GetTickCount() - released, 40000u);
  kill(frozen->pid(), SIGKILL);
  frozen->Wait();
  unsetenv("TAMSEL_PEER_SILENCE_MS");
}

}  // namespace
