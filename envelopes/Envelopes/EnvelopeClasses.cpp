/*
 * One constant table ties each handler's CLSID to its ProgID and to the function that makes its
 * class factory; lookup and enumeration both read it, and registration works on one entry at a
 * time. An entry added there is at once found by FindEnvelopeClass and listed by EnvelopeClasses.
 */
#include "envelopes/Envelopes/EnvelopeClasses.h"

#include "Common/COM/ClassRegistration.h"
#include "envelopes/Envelopes/FileEnvelope.h"
#include "envelopes/Envelopes/WebEnvelope.h"
#include "store/StoreClassObjects.h"

namespace {

constexpr EnvelopeClass kClasses[] = {
    {CLSID_FileEnvelope, "Pellin.FileEnvelope",
     &StoreClassFactory<FileEnvelope, E_UNEXPECTED>::GetClassObject},
    {CLSID_WebEnvelope, "Pellin.WebEnvelope",
     &StoreClassFactory<WebEnvelope, E_UNEXPECTED>::GetClassObject},
};

}  // namespace

std::span<const EnvelopeClass> EnvelopeClasses() { return kClasses; }

// The result points into the static table, so the caller must not free it; null means that the
// table has no such CLSID.
const EnvelopeClass* FindEnvelopeClass(REFCLSID clsid) {
  for (const EnvelopeClass& c : kClasses)
    if (c.clsid == clsid) return &c;
  return nullptr;
}

void RegisterEnvelopeClass(const EnvelopeClass& c) {
  ClassRegistration registration(c.clsid, KEY_ALL_ACCESS);
  registration.RegisterProgID(c.progId);
  registration.RegisterServer(ClassRegistration::kInprocServer, ClassRegistration::kApartment);
  registration.RegisterHandlerClass();
}

void UnregisterEnvelopeClass(const EnvelopeClass& c) {
  ClassRegistration(c.clsid, KEY_ALL_ACCESS).Unregister();
}
