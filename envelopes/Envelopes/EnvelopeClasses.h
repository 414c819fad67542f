// The handler classes that the Envelopes library serves, with what registration writes for them.
#pragma once

#include <span>

#include "platform/base/guid.h"
#include "platform/base/hresult.h"

struct EnvelopeClass {
  CLSID clsid;
  const char* progId;
  // A new class factory, QueryInterface'd for riid; *ppv NULL on failure.
  HRESULT (*getClassObject)(REFIID riid, void** ppv);
};

std::span<const EnvelopeClass> EnvelopeClasses();
const EnvelopeClass* FindEnvelopeClass(REFCLSID clsid);

// The class key with the ProgID as its default value, InprocServer32 with this library's path
// (apartment-threaded), the ProgID's key naming the class, and the handler mark. Throws
// RegKeyError.
void RegisterEnvelopeClass(const EnvelopeClass& c);
// Removes the class key with everything below it; the ProgID key stays. Throws RegKeyError.
void UnregisterEnvelopeClass(const EnvelopeClass& c);
