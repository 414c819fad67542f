/*
 * Writes a COM class's registry entries through one class key that the constructor opens and the
 * object keeps open. The Register methods add values and subkeys beneath that key, and the ProgID
 * step also writes a second tree directly under HKEY_CLASSES_ROOT. Removal goes by class id from
 * the parent key, not through the open key.
 */
#include "Common/COM/ClassRegistration.h"

#include "Common/COM/HandlerClasses.h"
#include "Common/ReportMacros.h"
#include "platform/base/module.h"
#include "platform/com/local_server.h"

namespace {

const char* ThreadingModelText(int threading) {
  switch (threading) {
    case ClassRegistration::kApartment:
      return "Apartment";
    case ClassRegistration::kBoth:
      return "Both";
    case ClassRegistration::kFree:
      return "Free";
    case ClassRegistration::kNeutral:
      return "Neutral";
    default:
      return "";
  }
}

// The program or library that compiles this in.
std::string OwnModulePath() {
  // This function's own address lies in whichever module links the code, so a library gets its own
  // path, not that of its host program.
  return ModulePathOfAddress(reinterpret_cast<const void*>(&OwnModulePath));
}

}  // namespace

ClassRegistration::ClassRegistration(REFCLSID clsid, REGSAM access) : clsid_(clsid) {
  RegistryKey classes;
  // The parent is opened only to read and make subkeys; the caller's access applies to the class
  // key alone.
  classes.Create(HKEY_CLASSES_ROOT, "CLSID", KEY_READ | KEY_CREATE_SUB_KEY);
  classKey_.Create(classes, GuidToString(clsid).c_str(), access);
}

void ClassRegistration::RegisterProgID(const char* progID) {
  classKey_.SetString(nullptr, progID);
  RegistryKey progIdValue;
  progIdValue.Create(classKey_, "ProgID", KEY_ALL_ACCESS);
  progIdValue.SetString(nullptr, progID);

  // The reverse link, from ProgID to class id, is what lets a client find the class by name.
  RegistryKey progIdKey;
  progIdKey.Create(HKEY_CLASSES_ROOT, progID, KEY_ALL_ACCESS);
  RegistryKey clsidKey;
  clsidKey.Create(progIdKey, "CLSID", KEY_ALL_ACCESS);
  clsidKey.SetString(nullptr, GuidToString(clsid_));
}

void ClassRegistration::RegisterServer(int kind, int threading) {
  RegistryKey server;
  server.Create(classKey_, kind == kLocalServer ? "LocalServer32" : "InprocServer32",
                KEY_ALL_ACCESS);
  if (kind == kLocalServer) {
    const std::string commandLine = LocalServerCommandLine(OwnModulePath());
    // An empty result is reported instead of thrown, and no default value is written.
    if (commandLine.empty()) {
      REPORT_FAILURE("ClassRegistration: the program's path %s holds a double quote.",
                     OwnModulePath().c_str());
      return;
    }
    server.SetString(nullptr, commandLine);
    return;
  }
  server.SetString(nullptr, OwnModulePath());
  if (kind == kInprocServer) server.SetString("ThreadingModel", ThreadingModelText(threading));
}

void ClassRegistration::RegisterHandlerClass() { MarkHandlerClass(classKey_); }

void ClassRegistration::RegisterInprocHandler(const char* progID) {
  RegisterProgID(progID);
  RegisterServer(kInprocServer, kApartment);
  RegisterHandlerClass();
}

void ClassRegistration::Unregister() {
  RegistryKey classes;
  classes.Open(HKEY_CLASSES_ROOT, "CLSID", KEY_ALL_ACCESS);
  classes.DeleteKeyTree(GuidToString(clsid_).c_str());
}
