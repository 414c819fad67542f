// SingletonFactory: the class factory that hands every client in one apartment the same object.
// A thread of the multithreaded apartment always gets the one object shared by that apartment;
// every other thread (a single-threaded apartment, or a thread that has not entered the runtime)
// gets an object of its own, made on its first CreateInstance and kept while referenced. After
// the object's last release the next CreateInstance on the thread makes a new one.
//
// A singleton class derives from SingletonObject and its library serves the factory:
//
//   class Roster final : public SingletonObject<Roster, IRoster> { ... };
//
//   TAMSEL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
//     if (clsid == CLSID_Roster) return SingletonFactory<Roster>::GetClassObject(riid, ppv);
//     ...
//   }
//
// The table of the singletons made holds no reference. It is kept per class and module, locked,
// and never keeps an entry for an object that has gone: an object's last release (on whichever
// thread) removes every entry that names it. An entry is valid only for the thread that made it,
// so a thread id that the system hands out again never finds another thread's object.
//
// The factory reports "Starting %s." / "Ending %s." (types 4, "Lifetime begin" and "Lifetime
// end") around making, testing the apartment and forgetting a singleton, unless the class says
// `static constexpr bool kSingletonFactoryReports = false;`.
#pragma once

#include <atomic>
#include <cstdint>

#include "Common/COM/SelfCount.h"
#include "Common/COM/NewClassObject.h"
#include "Common/ReportMacros.h"
#include "Common/ValMap.h"
#include "platform/base/threads.h"
#include "platform/com/com.h"
#include "platform/com/module/com_object.h"
#include "platform/com/module/module_lock.h"

// The singletons of one class, by thread.
class SingletonTable {
 public:
  // Makes a new object with a reference count of 0 and answers its IUnknown; may throw.
  using Make = IUnknown* (*)();

  explicit SingletonTable(bool reportLifetimes) : reportLifetimes_(reportLifetimes) {}
  SingletonTable(const SingletonTable&) = delete;
  SingletonTable& operator=(const SingletonTable&) = delete;

  // The calling thread's singleton with one reference added for the caller. When the thread has
  // none (or the one entered for it is ending), CreateSingletonForThisApt runs. Exceptions of
  // make pass through. make runs under the table's lock: it must not wait for another thread
  // that creates or releases singletons of this class.
  IUnknown* AcquireForThisApt(Make make);

  // Called by a singleton in its last release, on the thread that releases it, before the
  // object is freed: every entry that names it is removed, and the multithreaded apartment's
  // singleton is forgotten when it is this one.
  void OnSingletonDestroy(IUnknown* singleton);

  // Whether the calling thread is in the multithreaded apartment.
  bool InMTA() const;

  // The number of threads that have an entry.
  int EntryCount();

  // Tests replace the source of thread ids to play a thread id handed out again; NULL restores
  // GetCurrentThreadId. Returns the previous source.
  using ThreadIdSource = DWORD (*)();
  static ThreadIdSource SetThreadIdSourceForTesting(ThreadIdSource source);

 private:
  struct Entry {
    IUnknown* singleton = nullptr;
    uint64_t threadSerial = 0;  // which thread of that id made the entry
    bool inMTA = false;
  };

  // Makes (or, in the multithreaded apartment, shares) the singleton of the calling thread and
  // enters it under threadId; returns it with one reference for the caller.
  IUnknown* CreateSingletonForThisApt(Make make, DWORD threadId, bool inMTA);

  CriticalSection lock_;
  ValMap<DWORD, Entry> byThread_;
  IUnknown* mtaSingleton_ = nullptr;
  const bool reportLifetimes_;
};

template <class T>
class SingletonFactory : public ComObject<IClassFactory> {
 public:
  // A new factory, QueryInterface'd for riid, the local reference dropped; *ppv is NULL on
  // failure.
  static HRESULT GetClassObject(REFIID riid, void** ppv) {
    return NewClassObject<SingletonFactory>(riid, ppv);
  }

  // No aggregation. The calling apartment's singleton, queried for riid.
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    try {
      IUnknown* singleton = Table().AcquireForThisApt(&Make);
      HRESULT hr = singleton->QueryInterface(riid, ppv);
      singleton->Release();
      return hr;
    } catch (const CException& e) {
      REPORT_EXCEPTION(e);
    } catch (...) {
      REPORT_CAUGHT("An undescribed exception was caught creating a singleton.");
    }
    return E_UNEXPECTED;
  }

  // TRUE takes a lock on the module, FALSE gives back one taken this way; the module cannot be
  // unloaded while any is held. A server overrides it with its own lock.
  HRESULT LockServer(BOOL lock) override { return ModuleLockServer(lock); }

  static SingletonTable& Table() {
    static SingletonTable table(ReportsLifetimes());
    return table;
  }
  static void OnSingletonDestroy(IUnknown* singleton) { Table().OnSingletonDestroy(singleton); }

 private:
  static IUnknown* Make() { return (new T)->NonDelegatingUnknown(); }
  static constexpr bool ReportsLifetimes() {
    if constexpr (requires { T::kSingletonFactoryReports; })
      return T::kSingletonFactoryReports;
    else
      return true;
  }
};

// The base of a singleton: reference count 0 when made (the factory's QueryInterface gives the
// first reference); AddRef on an object whose last release has begun answers 0 and counts
// nothing; the last Release sets the count to -1, calls OnSingletonDestroy and frees the object.
// The object holds a lock on its module while it lives. Derived classes answer further
// interfaces by overriding FindInterface.
template <class Derived, class... Interfaces>
class SingletonObject : public Interfaces... {
  using First = typename com_object_detail::FirstOf<Interfaces...>::type;

 public:
  SingletonObject() { ModuleLock(); }
  SingletonObject(const SingletonObject&) = delete;
  SingletonObject& operator=(const SingletonObject&) = delete;

  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    if (!ppv) return E_INVALIDARG;
    *ppv = FindInterface(iid);
    if (!*ppv) return E_NOINTERFACE;
    if (AddRef() == 0) {  // ending: hand out nothing
      *ppv = nullptr;
      return E_UNEXPECTED;
    }
    return S_OK;
  }
  ULONG AddRef() override { return refs_.Add(); }
  ULONG Release() override {
    LONG next = refs_.Drop();
    if (next >= 0) return static_cast<ULONG>(next);
    SingletonFactory<Derived>::OnSingletonDestroy(NonDelegatingUnknown());
    delete this;
    return 0;
  }

  IUnknown* NonDelegatingUnknown() { return static_cast<First*>(this); }

 protected:
  virtual ~SingletonObject() { ModuleUnlock(); }

  virtual void* FindInterface(REFIID iid) {
    if (iid == IID_IUnknown) return NonDelegatingUnknown();
    return com_object_detail::FindListed<SingletonObject, Interfaces...>(this, iid);
  }

 private:
  SelfCount refs_;
};
