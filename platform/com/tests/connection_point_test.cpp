// The connection point that controls and objects keep for their events, and its enumerator.
#include "platform/com/connection_point.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "testsupport/tamsel_home.h"

struct ITickEvents : IUnknown {
  virtual HRESULT Tick(LONG n) = 0;
};
TAMSEL_INTERFACE(ITickEvents, "{6B0E3F52-8C1D-4A7E-B2F9-1D4C6E8A0B37}")

namespace {

// Counts the references taken on it; its point counts on it too.
class Ticker final : public IConnectionPointContainer {
 public:
  HRESULT QueryInterface(REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  HRESULT EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
  HRESULT FindConnectionPoint(REFIID, IConnectionPoint**) override { return E_NOTIMPL; }

  ULONG refs = 0;
  ConnectionPoint<ITickEvents> point{this};
};

// A sink that may answer ITickEvents; on its first tick it can unadvise another sink.
class Sink final : public ITickEvents {
 public:
  explicit Sink(bool answers = true) : answers_(answers) {}
  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    *ppv = nullptr;
    if (iid != IID_IUnknown && !(answers_ && iid == IID_OF(ITickEvents))) return E_NOINTERFACE;
    *ppv = static_cast<ITickEvents*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  HRESULT Tick(LONG n) override {
    ticks.push_back(n);
    if (unadvise) std::exchange(unadvise, nullptr)->Unadvise(unadviseCookie);
    return S_OK;
  }

  ULONG refs = 0;
  std::vector<LONG> ticks;
  IConnectionPoint* unadvise = nullptr;
  DWORD unadviseCookie = 0;

 private:
  bool answers_;
};

using ConnectionPointTest = tamsel::testing::TamselTest;

TEST_F(ConnectionPointTest, SinksAreHeldByCookieFiredInOrderAndListedUntilTheyGo) {
  Ticker ticker;
  Sink first, second, mute(false);
  DWORD a = 0, b = 0, c = 7;
  ASSERT_EQ(ticker.point.Advise(&first, &a), S_OK);
  ASSERT_EQ(ticker.point.Advise(&second, &b), S_OK);
  EXPECT_EQ(ticker.point.Advise(&mute, &c), CONNECT_E_CANNOTCONNECT);
  EXPECT_EQ(c, 0u);
  EXPECT_NE(a, b);
  EXPECT_EQ(first.refs, 1u);
  EXPECT_EQ(mute.refs, 0u);

  IID iid{};
  EXPECT_EQ(ticker.point.GetConnectionInterface(&iid), S_OK);
  EXPECT_EQ(iid, IID_OF(ITickEvents));
  IConnectionPointContainer* container = nullptr;
  ASSERT_EQ(ticker.point.GetConnectionPointContainer(&container), S_OK);
  EXPECT_EQ(container, &ticker);
  container->Release();

  // The list holds its own references and the container; Next hands out one more each.
  IEnumConnections* list = nullptr;
  ASSERT_EQ(ticker.point.EnumConnections(&list), S_OK);
  EXPECT_EQ(ticker.refs, 1u);
  CONNECTDATA got[3]{};
  ULONG fetched = 0;
  EXPECT_EQ(list->Next(3, got, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 2u);
  EXPECT_EQ(got[0].pUnk, &first);
  EXPECT_EQ(got[1].dwCookie, b);
  EXPECT_EQ(first.refs, 3u);
  for (ULONG i = 0; i < fetched; ++i) got[i].pUnk->Release();
  list->Release();
  EXPECT_EQ(first.refs, 1u);
  EXPECT_EQ(ticker.refs, 0u);

  // A sink unadvised during a firing is still called this once; then it is gone.
  first.unadvise = &ticker.point;
  first.unadviseCookie = b;
  ticker.point.Fire([](ITickEvents* sink) { sink->Tick(1); });
  ticker.point.Fire([](ITickEvents* sink) { sink->Tick(2); });
  EXPECT_EQ(first.ticks, (std::vector<LONG>{1, 2}));
  EXPECT_EQ(second.ticks, (std::vector<LONG>{1}));
  EXPECT_EQ(second.refs, 0u);
  EXPECT_EQ(ticker.point.Unadvise(b), CONNECT_E_NOCONNECTION);

  ticker.point.UnadviseAll();
  EXPECT_EQ(first.refs, 0u);
  EXPECT_EQ(ticker.point.Unadvise(a), CONNECT_E_NOCONNECTION);
}

}  // namespace
