// An event sink living on a single-threaded apartment of its own, for tests of change events: it
// implements the four category event interfaces and IKeepAlive, records what it hears, and can
// be told to refuse an interface, ask for a retry, fail its ping or stay busy inside a call. The
// test's thread reaches it through a proxy, as the server reaches a client's sink.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Common/COM/IKeepAlive.h"
#include "curator/interfaces/CategoryEvents.h"
#include "platform/base/threads.h"
#include "platform/com/com.h"
#include "platform/com/messages.h"
#include "platform/com/remoting.h"

namespace eventtest {

struct Heard {
  std::string what;  // "name", "add", "forget", "objadd", "objdel", "prop", "start"
  GUID about{};      // the category passed to the sink (GUID_NULL without one); for "prop"
                     // the property id
  GUID id{};
  std::string oldName, newName;
  DWORD thread = 0;
};

class EventSink final : public ICategoryTreeEvents,
                        public ICategoryObjectEvents,
                        public ICuratorEvents,
                        public IObjectPropEvents,
                        public IKeepAlive {
 public:
  // What QueryInterface answers for the event interfaces.
  std::atomic<HRESULT> eventQi{S_OK};
  // Calls answered PEL_E_RETRY before the next one is served.
  std::atomic<int> retries{0};
  std::atomic<HRESULT> pingAnswer{S_OK};
  std::atomic<bool> keepAlive{true};  // answers IKeepAlive
  // While set, a call waits here (up to 30 s) before it is served.
  std::atomic<Event*> busy{nullptr};
  std::atomic<bool> inCall{false};
  std::atomic<int> calls{0};
  std::atomic<int> pings{0};

  HRESULT QueryInterface(REFIID iid, void** out) override {
    *out = nullptr;
    if (iid == IID_IUnknown) *out = static_cast<ICategoryTreeEvents*>(this);
    if (iid == IID_OF(IKeepAlive) && keepAlive) *out = static_cast<IKeepAlive*>(this);
    bool event = iid == IID_OF(ICategoryTreeEvents) || iid == IID_OF(ICategoryObjectEvents) ||
                 iid == IID_OF(ICuratorEvents) || iid == IID_OF(IObjectPropEvents);
    if (event && FAILED(eventQi.load())) return eventQi.load();
    if (iid == IID_OF(ICategoryTreeEvents)) *out = static_cast<ICategoryTreeEvents*>(this);
    if (iid == IID_OF(ICategoryObjectEvents)) *out = static_cast<ICategoryObjectEvents*>(this);
    if (iid == IID_OF(ICuratorEvents)) *out = static_cast<ICuratorEvents*>(this);
    if (iid == IID_OF(IObjectPropEvents)) *out = static_cast<IObjectPropEvents*>(this);
    if (!*out) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT OnNameChange(ICategory* c, const char* oldName, const char* newName) override {
    return Record("name", GUID_NULL, c, oldName ? oldName : "", newName ? newName : "");
  }
  HRESULT OnCategoryAdd(ICategory* c, GUID id) override { return Record("add", id, c); }
  HRESULT OnCategoryForget(ICategory* c, GUID id) override { return Record("forget", id, c); }
  HRESULT OnObjectAdd(ICategory* c, GUID id) override { return Record("objadd", id, c); }
  HRESULT OnObjectDel(ICategory* c, GUID id) override { return Record("objdel", id, c); }
  HRESULT OnCuratorStart() override { return Record("start", GUID_NULL, nullptr); }
  HRESULT OnCuratorFinish() override { return Record("finish", GUID_NULL, nullptr); }
  HRESULT OnEvent(GUID id, IUnknown*) override { return Record("event", id, nullptr); }
  HRESULT OnPropChange(GUID objectID, GUID propertyID) override {
    return Record("prop", objectID, nullptr, {}, {}, propertyID);
  }
  HRESULT Ping() override {
    ++pings;
    return pingAnswer.load();
  }

  std::vector<Heard> Log() {
    std::lock_guard<std::mutex> lock(mutex_);
    return heard_;
  }
  size_t Count() {
    std::lock_guard<std::mutex> lock(mutex_);
    return heard_.size();
  }

 private:
  HRESULT Record(const char* what, const GUID& id, ICategory* category, std::string oldName = {},
                 std::string newName = {}, const GUID& about = GUID_NULL) {
    Heard heard{what, about, id, std::move(oldName), std::move(newName), 0};
    ++calls;
    inCall = true;
    if (Event* wait = busy.load()) wait->Wait(30000);
    inCall = false;
    if (retries > 0) {
      --retries;
      return PEL_E_RETRY;
    }
    if (category) category->GetID(&heard.about);
    heard.thread = GetCurrentThreadId();
    std::lock_guard<std::mutex> lock(mutex_);
    heard_.push_back(std::move(heard));
    return S_OK;
  }

  std::atomic<ULONG> refs_{1};
  std::mutex mutex_;
  std::vector<Heard> heard_;
};

// A thread in a single-threaded apartment of its own that keeps one EventSink and serves its
// messages; Proxy() is the sink as the creating thread reaches it.
class SinkApartment {
 public:
  SinkApartment() {
    Event ready(true, false);
    IStream* stream = nullptr;
    thread_ = std::thread([&] {
      CoInitialize(nullptr);
      sink_ = new EventSink;
      threadId_ = GetCurrentThreadId();
      CoMarshalInterThreadInterfaceInStream(IID_IUnknown, static_cast<ICuratorEvents*>(sink_),
                                            &stream);
      ready.Set();
      while (!quit_) {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        if (disconnect_.exchange(false)) CoDisconnectObject(static_cast<ICuratorEvents*>(sink_), 0);
        Sleep(1);
      }
      static_cast<ICuratorEvents*>(sink_)->Release();
      CoUninitialize();
    });
    ready.Wait();
    CoGetInterfaceAndReleaseStream(stream, IID_IUnknown, reinterpret_cast<void**>(&proxy_));
  }
  ~SinkApartment() {
    if (proxy_) proxy_->Release();
    quit_ = true;
    thread_.join();
  }
  SinkApartment(const SinkApartment&) = delete;
  SinkApartment& operator=(const SinkApartment&) = delete;

  IUnknown* Proxy() const { return proxy_; }
  EventSink& Sink() const { return *sink_; }
  DWORD ThreadId() const { return threadId_; }
  // Cuts the sink off from every proxy (done on its own thread; returns when it is done).
  void Disconnect() {
    disconnect_ = true;
    while (disconnect_) Sleep(1);
  }

 private:
  std::thread thread_;
  EventSink* sink_ = nullptr;
  IUnknown* proxy_ = nullptr;
  DWORD threadId_ = 0;
  std::atomic<bool> quit_{false};
  std::atomic<bool> disconnect_{false};
};

}  // namespace eventtest
