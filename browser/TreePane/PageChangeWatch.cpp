/*
 * Turns the server's change events into one callback with a category and an item. Attach gets the
 * category tree and advises this object on three connection points; the cookies it keeps are what
 * Detach needs to undo that. The event methods go through Hand, and AttachedAnew can be called
 * repeatedly to find out whether the connection still stands and to renew it.
 */
#include "browser/TreePane/PageChangeWatch.h"

#include "Common/COM/ServerGone.h"
#include "Common/ReportMacros.h"
#include "client/CuratorSessionFace.h"
#include "client/PelServices.h"
#include "client/StockIds.h"

namespace {

const IID kEventPoints[3] = {IID_OF(ICategoryTreeEvents), IID_OF(ICategoryObjectEvents),
                             IID_OF(IObjectPropEvents)};

constexpr char kSessionName[] = "Tamsel Browser";

}  // namespace

// The caller must release the reference it gets here.
PageChangeWatch* PageChangeWatch::Make(Heard heard) {
  auto* watch = new PageChangeWatch(std::move(heard));
  watch->AddRef();
  return watch;
}

bool PageChangeWatch::Attach(bool newSession) {
  // Dropping the earlier connections first lets Attach run again without a second advise on the
  // same points.
  Detach();
  try {
    if (newSession) CuratorSessionFace::OpenNamedSession(0, kSessionName, &session_);
    Interface<ICategory> tree = PelServices().GetCategory(ArkID_CategoryTree);
    if (tree.IsEmpty()) return false;
    tree_ = tree.p;
    points_ = QueryFace<IConnectionPointContainer>(tree.p);
    // A point that fails leaves its cookie 0 and the others are still tried, so the watch may be
    // attached in part; the result is then false.
    for (int i = 0; i < 3 && points_.p; ++i) {
      Face<IConnectionPoint> point;
      if (FAILED(points_->FindConnectionPoint(kEventPoints[i], &point.p)) || !point.p) {
        point.p = nullptr;
        continue;
      }
      DWORD cookie = 0;
      if (SUCCEEDED(point->Advise(static_cast<ICategoryTreeEvents*>(this), &cookie)))
        cookies_[i] = cookie;
    }
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught watching the category tree.");
  }
  return cookies_[0] && cookies_[1] && cookies_[2];
}

void PageChangeWatch::Detach() {
  for (int i = 0; i < 3; ++i) {
    if (!cookies_[i] || !points_.p) continue;
    Face<IConnectionPoint> point;
    if (SUCCEEDED(points_->FindConnectionPoint(kEventPoints[i], &point.p)) && point.p)
      point->Unadvise(cookies_[i]);
    else
      point.p = nullptr;
  }
  for (DWORD& cookie : cookies_) cookie = 0;
  points_.Release();
  tree_.Release();
}

bool PageChangeWatch::AttachedAnew() {
  bool gone = !tree_.p;
  if (tree_.p) {
    GUID id = GUID_NULL;
    gone = IsServerGone(tree_->GetID(&id));
    // A living server with one cookie missing comes past this line and is attached again without a
    // new session.
    if (!gone && cookies_[0] && cookies_[1] && cookies_[2]) return false;
  }
  if (gone) {
    // The old server's points went with it: nothing is asked of them.
    for (DWORD& cookie : cookies_) cookie = 0;
    points_.Release();
    tree_.Release();
  }
  return Attach(gone);
}

void PageChangeWatch::Hand(ICategory* category, const GUID& item) {
  try {
    GUID id = GUID_NULL;
    // A category that cannot tell its id drops the event; a null one goes on as GUID_NULL.
    if (category && FAILED(category->GetID(&id))) return;
    if (heard_) heard_(id, item);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught handing on a change of the tree.");
  }
}

HRESULT PageChangeWatch::OnNameChange(ICategory* category, const char*, const char*) {
  GUID id = GUID_NULL;
  // The renamed category is handed on as the item, not as the place of the change.
  if (category && SUCCEEDED(category->GetID(&id))) Hand(nullptr, id);
  return S_OK;
}

HRESULT PageChangeWatch::OnCategoryAdd(ICategory* parent, GUID childID) {
  Hand(parent, childID);
  return S_OK;
}

HRESULT PageChangeWatch::OnCategoryForget(ICategory* parent, GUID childID) {
  Hand(parent, childID);
  return S_OK;
}

HRESULT PageChangeWatch::OnObjectAdd(ICategory* category, GUID objectID) {
  Hand(category, objectID);
  return S_OK;
}

HRESULT PageChangeWatch::OnObjectDel(ICategory* category, GUID objectID) {
  Hand(category, objectID);
  return S_OK;
}

HRESULT PageChangeWatch::OnPropChange(GUID objectID, GUID) {
  Hand(nullptr, objectID);
  return S_OK;
}
