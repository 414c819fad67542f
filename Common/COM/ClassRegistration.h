// ClassRegistration: writes and removes the registration of one COM class under
// HKEY_CLASSES_ROOT\CLSID\{class id}. Failures throw RegKeyError (Common/RegistryKey.h), except
// Unregister, which reports them.
#pragma once

#include "Common/RegistryKey.h"
#include "platform/base/guid.h"

class ClassRegistration {
 public:
  // Server kinds: in-process (InprocServer32) and local server (LocalServer32).
  enum ServerKind : int { kInprocServer = 1, kLocalServer = 2 };
  // Threading models of an in-process server.
  enum Threading : int { kApartment = 2, kBoth = 3, kFree = 4, kNeutral = 5 };

  // Opens HKEY_CLASSES_ROOT\CLSID (made when missing) and creates or opens its subkey named by
  // the class id's braced text, with the given access (KEY_ALL_ACCESS everywhere it is used).
  ClassRegistration(REFCLSID clsid, REGSAM access);

  // The class key's default value and its subkey "ProgID" = progID; HKEY_CLASSES_ROOT\progID
  // with its subkey "CLSID" = the class id's braced text.
  void RegisterProgID(const char* progID);

  // kLocalServer writes the subkey "LocalServer32", any other kind "InprocServer32", with this
  // module's full path as its default value. Only kInprocServer writes "ThreadingModel":
  // "Apartment", "Both", "Free" or "Neutral" by threading, "" for any other value.
  void RegisterServer(int kind, int threading);

  // Marks the class as a handler class, one that categories may name and aggregate
  // (Common/COM/HandlerClasses.h).
  void RegisterHandlerClass();

  // An apartment-threaded in-process handler class of this module under its ProgID:
  // RegisterProgID, RegisterServer(kInprocServer, kApartment) and RegisterHandlerClass.
  void RegisterInprocHandler(const char* progID);

  // Deletes the class key with everything below it; a failure is reported ("RegistryKey::
  // DeleteKeyTree:  deletion of subkey ..." type 8, "General failure"), not thrown. The ProgID
  // key is left.
  void Unregister();

  // The open class key, for values of the class's own.
  RegistryKey& ClassKey() { return classKey_; }
  const CLSID& Clsid() const { return clsid_; }

 private:
  RegistryKey classKey_;
  CLSID clsid_;
};
