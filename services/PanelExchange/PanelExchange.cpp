/*
 * Keeps a map from key to COM reference and lets each entry point answer with an HRESULT, turning
 * an exception into a report and E_UNEXPECTED. The methods that drop a representative first secure
 * its reference in a local, then finish with the map, and let the local go last. A release that
 * calls back therefore finds the map already in its new state.
 */
#include "services/PanelExchange/PanelExchange.h"

#include <utility>
#include <vector>

#include "Common/ReportMacros.h"

// Representatives are released only after the map is done with them: a representative that goes
// may call back into the registry.

PanelExchange::~PanelExchange() {
  try {
    std::vector<Face<IUnknown>> released;
    // The vector outlives RemoveAll, so emptying the map ends no representative; the last releases
    // come when the try block is left.
    POSITION pos = representatives_.GetStartPosition();
    while (pos) {
      LONG key;
      Face<IUnknown> rep;
      representatives_.GetNextAssoc(pos, key, rep);
      released.push_back(std::move(rep));
    }
    representatives_.RemoveAll();
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught destroying the PanelExchange.");
  }
}

HRESULT PanelExchange::Register(IUnknown* rep, LONG key) {
  try {
    // Declared outside the map so that the old reference goes after the new one is stored. With A
    // replaced by B, a call back from A's release already finds B, and entry is no longer used.
    Face<IUnknown> previous;
    Face<IUnknown>& entry = representatives_[key];
    previous = std::move(entry);
    entry = rep;
    return S_OK;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught registering a dialog representative.");
  }
  return E_UNEXPECTED;
}

HRESULT PanelExchange::Unregister(LONG key) {
  try {
    Face<IUnknown> previous;
    // Lookup fills previous before the key is removed, so the reference is given up on return, not
    // inside RemoveKey.
    if (!representatives_.Lookup(key, previous)) return S_OK;
    representatives_.RemoveKey(key);
    return S_OK;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught unregistering a dialog representative.");
  }
  return E_UNEXPECTED;
}

HRESULT PanelExchange::Lookup(LONG key, IUnknown** rep) {
  if (!rep) return E_INVALIDARG;
  *rep = nullptr;
  try {
    Face<IUnknown> found;
    if (!representatives_.Lookup(key, found)) return E_INVALIDARG;
    if (found.IsEmpty()) return E_UNEXPECTED;
    *rep = found.p;
    // Clearing the pointer keeps found's destructor from giving back the reference just handed
    // out.
    found.p = nullptr;  // the caller's reference
    return S_OK;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught looking up a dialog representative.");
  }
  return E_UNEXPECTED;
}
