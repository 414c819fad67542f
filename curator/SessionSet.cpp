/*
 * Runs the set of client sessions, from starting the scheduler to saving the server's categories
 * at the end. The constructor locks the factory, publishes the set as the current one and runs
 * Begin; the destructor saves, commits and undoes those steps. Sessions hold references on the
 * set, while its table holds none on them, so a session removes itself when destroyed.
 * DisconnectAll ends the set early by cutting off its clients.
 */
#include "curator/SessionSet.h"

#include <vector>

#include "Common/COM/SingletonFactory.h"
#include "Common/ReportMacros.h"
#include "curator/Category.h"
#include "curator/Curator.h"
#include "curator/DatabaseVersion.h"
#include "curator/Session.h"
#include "curator/SessionEnum.h"
#include "curator/SessionSetFactory.h"
#include "curator/interfaces/CuratorIds.h"
#include "platform/base/exception.h"

namespace curator {

namespace {
std::atomic<SessionSet*> currentSet{nullptr};
}  // namespace

// The pointer comes without a reference added.
SessionSet* SessionSet::Current() { return currentSet.load(); }

SessionSet::SessionSet() : server_(SessionSetFactory::Instance().Server()) {
  sessions_.InitHashTable(17);
  SessionSetFactory::Instance().Lock();
  // Published before Begin, so the set can already be found while the scheduler starts.
  currentSet.store(this);
  Begin();
  REPORT_LIFETIME_BEGIN("Starting SessionSet 0x" REPORT_PTR, ReportPtr(this));
}

SessionSet::~SessionSet() {
  REPORT_LIFETIME_END("Ending SessionSet 0x" REPORT_PTR, ReportPtr(this));
  try {
    if (server_) {
      // Saved before the commit so that the commit covers them. An exception is reported and the
      // rest of the teardown still runs.
      server_->SaveLiveCategories();
      server_->CommitNow();
    }
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught destroying the SessionSet.");
  }
  SingletonFactory<SessionSet>::OnSingletonDestroy(static_cast<ISessionSet*>(this));
  SessionSet* self = this;
  // Clears the pointer only if it still names this set; one stored since by another set stays.
  currentSet.compare_exchange_strong(self, nullptr);
  SessionSetFactory::Instance().Unlock();
}

void SessionSet::Begin() {
  if (!server_) return;
  // Failures here are the server's own: the set works without a scheduler or a root.
  try {
    server_->StartScheduler();
    if (!server_->Started()) return;
    Category* root = server_->FindCategory(ArkID_Root);
    if (!root) return;
    // Only the root's ICuratorEvents connection point carries it.
    root->NotifyChange({ChangeKind::CuratorStart, ArkID_Root, GUID_NULL, GUID_NULL, {}, {}});
    // Given back before the upgrade offer, whose message box waits for the user.
    root->Release();
    OfferUpgradeOfAnOldDatabase(*server_);
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught starting the SessionSet.");
  }
}

bool SessionSet::HasScheduler() const { return server_ && server_->HasScheduler(); }

HRESULT SessionSet::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (iid != IID_IUnknown && iid != IID_OF(ISessionSet)) return E_NOINTERFACE;
  if (AddRef() == 0) return E_UNEXPECTED;
  *out = static_cast<ISessionSet*>(this);
  return S_OK;
}

ULONG SessionSet::AddRef() {
  return refs_.Add();
}

ULONG SessionSet::Release() {
  LONG next = refs_.Drop();
  if (next >= 0) return static_cast<ULONG>(next);
  delete this;
  return 0;
}

HRESULT SessionSet::OpenSession(LONG value, ISession** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  try {
    auto* session = new Session(this, value);
    // This is the caller's reference; the table entry below adds none.
    session->AddRef();
    sessions_[session] = 1;
    *out = session;
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT SessionSet::ListSessions(ISessionEnum** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  try {
    // Bare pointers until the SessionEnum constructor adds its references.
    std::vector<ISession*> open;
    open.reserve(static_cast<size_t>(sessions_.GetCount()));
    POSITION pos = sessions_.GetStartPosition();
    while (pos) {
      Session* session = nullptr;
      BYTE present = 0;
      sessions_.GetNextAssoc(pos, session, present);
      open.push_back(session);
    }
    auto* list = new SessionEnum(std::move(open));
    list->AddRef();
    *out = list;
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

void SessionSet::RemoveSession(Session* session) { sessions_.RemoveKey(session); }

void SessionSet::DisconnectAll() {
  // Kept alive to the end of this call, then ended when nothing else holds it.
  if (AddRef() == 0) return;
  // The disconnections drop exactly the references other processes hold; a session that
  // survives its disconnection (held by an enumerator) keeps its reference on the set.
  LONG survivors = 0;
  while (!sessions_.IsEmpty()) {
    POSITION pos = sessions_.GetStartPosition();
    Session* session = nullptr;
    BYTE present = 0;
    sessions_.GetNextAssoc(pos, session, present);
    // Taken out before it is disconnected, so the loop moves on even when the session survives.
    sessions_.RemoveKey(session);
    // Keeps the session alive through the disconnection and lets the Release below tell whether
    // anyone else still holds it.
    session->AddRef();
    CoDisconnectObject(static_cast<ISession*>(session), 0);
    if (session->Release() > 0) ++survivors;
  }
  CoDisconnectObject(static_cast<ISessionSet*>(this), 0);
  // The references clients of this process still hold go too.
  refs_.LowerTo(survivors + 1);
  // Drops this call's own reference, the 1 added to the survivors. With one survivor the count was
  // lowered to 2 and is now 1, which that session gives back when it is destroyed; with none, the
  // set ends here.
  Release();
}

}  // namespace curator
