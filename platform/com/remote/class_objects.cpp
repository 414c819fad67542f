// Class objects registered by this process, their publication to the user's other processes (a
// listening socket per class), and the server process's reference count that suspends them.
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/com/remote/builtin_classes.h"
#include "platform/com/remote/class_table.h"
#include "platform/com/remote/connection.h"
#include "platform/com/remote/router.h"
#include "platform/com/remote/socket.h"

namespace tamsel::remote {
namespace {

struct Registration {
  DWORD cookie = 0;
  CLSID clsid{};
  DWORD clsctx = 0;
  DWORD flags = 0;
  IUnknown* object = nullptr;  // one reference
  ApartmentId apartment = kMta;
  int listenFd = -1;  // the published class socket
  std::string socketPath;
  bool used = false;  // REGCLS_SINGLEUSE: handed out once
};

// The mutex guards the cookie counter, the list and the suspended flag, which nothing here clears
// once it is set.
struct ClassState {
  std::mutex mutex;
  DWORD nextCookie = 1;
  std::vector<Registration> registrations;
  std::atomic<ULONG> serverRefs{0};
  bool suspended = false;
};
ClassState& State() {
  // Never freed, so threads still running at process exit find a live mutex and list.
  static ClassState* state = new ClassState;
  return *state;
}

// Stops accepting activations on the class's socket. Under the state's lock.
void Unpublish(Registration& r) {
  // Makes a second call harmless: a single-use class handed out earlier is unpublished again when
  // revoked.
  if (r.listenFd < 0) return;
  unlink(r.socketPath.c_str());     // first, so that no client connects to a closing socket
  shutdown(r.listenFd, SHUT_RDWR);  // its accept thread closes it
  r.listenFd = -1;
}

}  // namespace

std::string ClassSocketName(REFCLSID clsid) { return "class-" + GuidToString(clsid); }

HRESULT FindClassObject(REFCLSID clsid, DWORD clsctx, IUnknown** object, ApartmentId* apartment) {
  ClassState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  for (Registration& r : s.registrations) {
    // One shared context bit is enough: registered with 1|4 = 5 and asked for 4, 5 & 4 is nonzero
    // and matches. A used entry is passed over but stays listed, so its cookie can still be
    // revoked.
    if (r.clsid != clsid || !(r.clsctx & clsctx) || r.used) continue;
    if ((clsctx & CLSCTX_LOCAL_SERVER) && s.suspended) return CO_E_SERVER_STOPPING;
    if (r.flags == REGCLS_SINGLEUSE) {
      r.used = true;
      Unpublish(r);
    }
    // Taken under the lock, so a concurrent revoke cannot drop the last reference before the
    // caller has its own.
    r.object->AddRef();
    *object = r.object;
    *apartment = r.apartment;
    return S_OK;
  }
  return (clsctx & CLSCTX_LOCAL_SERVER) && s.suspended ? CO_E_SERVER_STOPPING : REGDB_E_CLASSNOTREG;
}

bool IsSuspendedClassObject(IUnknown* identity) {
  ClassState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.suspended) return false;
  for (Registration& r : s.registrations) {
    if (!(r.clsctx & CLSCTX_LOCAL_SERVER)) continue;
    IUnknown* id = nullptr;
    // COM identity holds only between IUnknown pointers obtained by QueryInterface, so the
    // registered pointer itself is not compared.
    if (SUCCEEDED(r.object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&id)))) {
      const bool same = id == identity;
      id->Release();
      if (same) return true;
    }
  }
  return false;
}

// Gives a caller in the registering apartment the direct pointer and marshals for callers
// elsewhere. A suspended class is reported as not registered.
HRESULT GetRegisteredClassObject(REFCLSID clsid, DWORD clsctx, REFIID riid, void** ppv) {
  *ppv = nullptr;
  IUnknown* object = nullptr;
  ApartmentId apartment;
  HRESULT hr = FindClassObject(clsid, clsctx, &object, &apartment);
  if (FAILED(hr)) return hr == CO_E_SERVER_STOPPING ? REGDB_E_CLASSNOTREG : hr;
  if (CurrentThreadInApartment() && apartment == CurrentApartment()) {
    hr = object->QueryInterface(riid, ppv);
    object->Release();
    return hr;
  }
  // Another apartment: a proxy, through the same path as a marshalled reference.
  void* itf = nullptr;
  hr = object->QueryInterface(riid, &itf);
  object->Release();
  if (FAILED(hr)) return hr;
  IStream* stream = nullptr;
  hr = CoMarshalInterThreadInterfaceInStream(riid, static_cast<IUnknown*>(itf), &stream);
  // Released before the result is checked, so a failed marshal leaks nothing.
  static_cast<IUnknown*>(itf)->Release();
  if (FAILED(hr)) return hr;
  return CoGetInterfaceAndReleaseStream(stream, riid, ppv);
}

}  // namespace tamsel::remote

using namespace tamsel::remote;

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* classObject, DWORD clsctx, DWORD flags,
                              DWORD* cookie) {
  if (!classObject || !cookie) return E_INVALIDARG;
  *cookie = 0;
  if (!CurrentThreadInApartment()) return CO_E_NOTINITIALIZED;
  Registration r;
  r.clsid = clsid;
  r.clsctx = clsctx;
  r.flags = flags;
  r.object = classObject;
  r.apartment = CurrentApartment();
  if (clsctx & CLSCTX_LOCAL_SERVER) {
    PrepareCurrentApartment();
    ServeOtherProcessesFromThisThread();
    SelfEndpoint();  // the process's own socket first: references name it
    r.socketPath = SocketPath(ClassSocketName(clsid));
    r.listenFd = ListenAt(r.socketPath);
    if (r.listenFd < 0) {
      // Copied at once, because the calls that build and print the message may change errno.
      const int e = errno;
      std::fprintf(stderr, "tamsel_com: cannot publish class %s at %s: %s\n",
                   GuidToString(clsid).c_str(), r.socketPath.c_str(), std::strerror(e));
      return e == EADDRINUSE ? CO_E_OBJISREG : E_FAIL;  // another server publishes the class
    }
  }
  // Comes after the last failure return, so a refused registration leaves the caller's reference
  // count untouched.
  classObject->AddRef();
  ClassState& s = State();
  {
    // The suspended check and the insertion share one lock hold: either CoReleaseServerProcess
    // finds this entry and unpublishes it, or the flag is seen here.
    std::lock_guard<std::mutex> lock(s.mutex);
    r.cookie = s.nextCookie++;
    *cookie = r.cookie;
    // No accept thread exists yet to close the descriptor, so it is closed here instead of through
    // Unpublish. The registration is still entered and gets a cookie.
    if (s.suspended && r.listenFd >= 0) {
      unlink(r.socketPath.c_str());
      close(r.listenFd);
      r.listenFd = -1;
    }
    // A lookup for a client accepted right away waits on the lock until the entry is listed.
    if (r.listenFd >= 0) AcceptOn(r.listenFd, r.socketPath);
    s.registrations.push_back(r);
  }
  return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie) {
  ClassState& s = State();
  IUnknown* object = nullptr;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    for (auto it = s.registrations.begin(); it != s.registrations.end(); ++it) {
      if (it->cookie != cookie) continue;
      Unpublish(*it);
      object = it->object;
      s.registrations.erase(it);
      break;
    }
  }
  // The cookie is unknown or was revoked already.
  if (!object) return E_INVALIDARG;
  // Outside the lock, since a final Release can run object code that calls back into these
  // functions, and the mutex is not recursive.
  object->Release();
  return S_OK;
}

ULONG CoAddRefServerProcess() { return ++State().serverRefs; }

ULONG CoReleaseServerProcess() {
  ClassState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  ULONG n = s.serverRefs.load();
  // A surplus release neither wraps the count nor suspends anything.
  if (n == 0) return 0;
  n = --s.serverRefs;
  if (n == 0) {
    // From now on activations start a new server; this one is on its way out.
    s.suspended = true;
    // Only the sockets go; the entries keep their object references until revoked.
    for (Registration& r : s.registrations) Unpublish(r);
  }
  return n;
}
