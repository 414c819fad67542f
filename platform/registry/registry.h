// The registry: hives of keys and typed values, kept as text files under the user's config
// folder (see docs/formats/registry-hive.md) and safe for several processes at once.
//
// HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE are hives. HKEY_CLASSES_ROOT reads the per-user
// classes (HKEY_CURRENT_USER\Software\Classes) over the machine classes
// (HKEY_LOCAL_MACHINE\Software\Classes); writes through it go to the per-user classes, deletes
// through it remove the key or value from both, so that it is gone from the view.
// Key and value names compare without regard to ASCII case. Functions return a system error
// code (ERROR_SUCCESS on success), as the design's callers expect.
#pragma once

#include "platform/base/syserror.h"
#include "platform/base/types.h"

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000002u)))

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// A NULL or empty subKey opens a second handle to hKey itself.
LONG RegOpenKeyEx(HKEY hKey, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
// Creates the key and any missing parents; `disposition` (may be NULL) says which happened.
LONG RegCreateKeyEx(HKEY hKey, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options,
                    REGSAM access, void* security, PHKEY result, LPDWORD disposition);
LONG RegCloseKey(HKEY hKey);

// NULL or "" names the key's default value. With data NULL only type and size are answered;
// a buffer that is too small gives ERROR_MORE_DATA with *cbData set to the size needed.
LONG RegQueryValueEx(HKEY hKey, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                     LPDWORD cbData);
// Strings are stored with the bytes given (a terminating zero included when the caller gives
// one); REG_DWORD takes exactly 4 bytes.
LONG RegSetValueEx(HKEY hKey, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                   DWORD cbData);
LONG RegDeleteValue(HKEY hKey, LPCSTR valueName);
// Writes the hive that holds the key to its file again, as it is (whole, as every write), which
// counts as a change (RegistryChangeCount) though no value changed: readers that keep what they
// learned beside the registry, with the count, look again.
LONG RegFlushKey(HKEY hKey);

// Deletes a key that has no subkeys (ERROR_ACCESS_DENIED when it has some).
LONG RegDeleteKey(HKEY hKey, LPCSTR subKey);
// Deletes a key and everything below it.
LONG SHDeleteKey(HKEY hKey, LPCSTR subKey);

// Enumeration in name order. ERROR_NO_MORE_ITEMS past the end; ERROR_MORE_DATA when a buffer
// is short. *cchName is in characters and excludes the terminator on success; on ERROR_MORE_DATA
// for the name it is the size needed, terminator included. Keys have no class (an empty one is
// given) and no write time (zero is given).
LONG RegEnumKeyEx(HKEY hKey, DWORD index, LPSTR name, LPDWORD cchName, LPDWORD reserved,
                  LPSTR keyClass, LPDWORD cchClass, FILETIME* lastWriteTime);
LONG RegEnumValue(HKEY hKey, DWORD index, LPSTR valueName, LPDWORD cchValueName, LPDWORD reserved,
                  LPDWORD type, LPBYTE data, LPDWORD cbData);
// Any out-pointer may be NULL.
LONG RegQueryInfoKey(HKEY hKey, LPSTR keyClass, LPDWORD cchClass, LPDWORD reserved, LPDWORD subKeys,
                     LPDWORD maxSubKeyLen, LPDWORD maxClassLen, LPDWORD values,
                     LPDWORD maxValueNameLen, LPDWORD maxValueLen, LPDWORD securityDescriptor,
                     FILETIME* lastWriteTime);

// A number that changes whenever what HKEY_CLASSES_ROOT, HKEY_CURRENT_USER or
// HKEY_LOCAL_MACHINE show may have changed, and stays the same otherwise: callers keep what they
// read from the registry as long as it stays the same. A write through the registry, in this
// process or another, changes it at once (a counter in shared memory; no call into the system);
// so does another TAMSEL_HOME. A hive file changed by other means changes it once the registry
// is next read in this process.
uint64_t RegistryChangeCount();
