// Status codes. An HRESULT is a signed 32-bit value: negative means failure. The values are the
// ones the components' stored formats, peers and callers rely on.
#pragma once

#include "platform/base/types.h"

using HRESULT = int32_t;
using SCODE = int32_t;

// Only the sign is tested, so S_FALSE and every other positive code counts as success. A caller
// that must tell S_OK from S_FALSE has to compare the value itself.
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }
// The failure constants have bit 31 set and do not fit a signed 32-bit value as written, so they
// go through this cast. 0x80004005 comes out as -2147467259, which FAILED sees as negative.
constexpr HRESULT HResult(uint32_t bits) { return static_cast<HRESULT>(bits); }
// A code that is zero or negative as a signed number passes unchanged, so 0 stays S_OK and a value
// that already is a failure HRESULT is not wrapped twice. A positive code keeps its low 16 bits
// and gets facility 7 and the failure bit: 5 becomes 0x80070005, which is E_ACCESSDENIED. Higher
// bits are dropped, so 0x10005 gives the same result.
constexpr HRESULT HRESULT_FROM_WIN32(uint32_t code) {
  return static_cast<HRESULT>(code) <= 0 ? static_cast<HRESULT>(code)
                                         : HResult((code & 0x0000FFFF) | (7u << 16) | 0x80000000u);
}

// Success.
constexpr HRESULT S_OK = 0;
// Passes SUCCEEDED although it is not zero, so a plain test for nonzero would take it for an
// error.
constexpr HRESULT S_FALSE = 1;

// General failures.
constexpr HRESULT E_UNEXPECTED = HResult(0x8000FFFF);
constexpr HRESULT E_NOTIMPL = HResult(0x80004001);
constexpr HRESULT E_NOINTERFACE = HResult(0x80004002);
constexpr HRESULT E_POINTER = HResult(0x80004003);
constexpr HRESULT E_ABORT = HResult(0x80004004);
constexpr HRESULT E_FAIL = HResult(0x80004005);
constexpr HRESULT E_ACCESSDENIED = HResult(0x80070005);
constexpr HRESULT E_HANDLE = HResult(0x80070006);
// Equal to HRESULT_FROM_WIN32(14). System code 8, ERROR_NOT_ENOUGH_MEMORY, converts to 0x80070008
// instead, so a comparison with this constant misses it.
constexpr HRESULT E_OUTOFMEMORY = HResult(0x8007000E);
constexpr HRESULT E_INVALIDARG = HResult(0x80070057);

// Structured storage.
constexpr HRESULT STG_E_INVALIDFUNCTION = HResult(0x80030001);
// The low 16 bits here equal the system code for the same condition (2), but the facility is 3,
// not 7. HRESULT_FROM_WIN32(2) gives 0x80070002, so a converted system error never compares equal
// to a storage code.
constexpr HRESULT STG_E_FILENOTFOUND = HResult(0x80030002);
constexpr HRESULT STG_E_PATHNOTFOUND = HResult(0x80030003);
constexpr HRESULT STG_E_TOOMANYOPENFILES = HResult(0x80030004);
constexpr HRESULT STG_E_ACCESSDENIED = HResult(0x80030005);
constexpr HRESULT STG_E_INVALIDHANDLE = HResult(0x80030006);
constexpr HRESULT STG_E_INSUFFICIENTMEMORY = HResult(0x80030008);
constexpr HRESULT STG_E_INVALIDPOINTER = HResult(0x80030009);
constexpr HRESULT STG_E_NOMOREFILES = HResult(0x80030012);
constexpr HRESULT STG_E_DISKISWRITEPROTECTED = HResult(0x80030013);
constexpr HRESULT STG_E_SEEKERROR = HResult(0x80030019);
constexpr HRESULT STG_E_WRITEFAULT = HResult(0x8003001D);
constexpr HRESULT STG_E_READFAULT = HResult(0x8003001E);
constexpr HRESULT STG_E_SHAREVIOLATION = HResult(0x80030020);
constexpr HRESULT STG_E_LOCKVIOLATION = HResult(0x80030021);
// The low half is 0x50, which is 80, the value of ERROR_FILE_EXISTS and not of
// ERROR_ALREADY_EXISTS (183).
constexpr HRESULT STG_E_FILEALREADYEXISTS = HResult(0x80030050);
constexpr HRESULT STG_E_INVALIDPARAMETER = HResult(0x80030057);
constexpr HRESULT STG_E_MEDIUMFULL = HResult(0x80030070);
constexpr HRESULT STG_E_ABNORMALAPIEXIT = HResult(0x800300FA);
constexpr HRESULT STG_E_INVALIDHEADER = HResult(0x800300FB);
constexpr HRESULT STG_E_INVALIDNAME = HResult(0x800300FC);
constexpr HRESULT STG_E_UNKNOWN = HResult(0x800300FD);
constexpr HRESULT STG_E_UNIMPLEMENTEDFUNCTION = HResult(0x800300FE);
constexpr HRESULT STG_E_INVALIDFLAG = HResult(0x800300FF);
constexpr HRESULT STG_E_INUSE = HResult(0x80030100);
constexpr HRESULT STG_E_NOTCURRENT = HResult(0x80030101);
constexpr HRESULT STG_E_REVERTED = HResult(0x80030102);
constexpr HRESULT STG_E_CANTSAVE = HResult(0x80030103);
constexpr HRESULT STG_E_OLDFORMAT = HResult(0x80030104);
constexpr HRESULT STG_E_OLDDLL = HResult(0x80030105);
constexpr HRESULT STG_E_SHAREREQUIRED = HResult(0x80030106);
constexpr HRESULT STG_E_NOTFILEBASEDSTORAGE = HResult(0x80030107);
constexpr HRESULT STG_E_DOCFILECORRUPT = HResult(0x80030109);
// The failure bit is clear, so this one passes SUCCEEDED although it stands among the storage
// errors.
constexpr HRESULT STG_S_CONVERTED = HResult(0x00030200);

// Component runtime.
constexpr HRESULT CLASS_E_NOAGGREGATION = HResult(0x80040110);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = HResult(0x80040111);
constexpr HRESULT REGDB_E_READREGDB = HResult(0x80040150);
constexpr HRESULT REGDB_E_WRITEREGDB = HResult(0x80040151);
constexpr HRESULT REGDB_E_KEYMISSING = HResult(0x80040152);
constexpr HRESULT REGDB_E_INVALIDVALUE = HResult(0x80040153);
constexpr HRESULT REGDB_E_CLASSNOTREG = HResult(0x80040154);
constexpr HRESULT REGDB_E_IIDNOTREG = HResult(0x80040155);
constexpr HRESULT CO_E_NOTINITIALIZED = HResult(0x800401F0);
constexpr HRESULT CO_E_ALREADYINITIALIZED = HResult(0x800401F1);
constexpr HRESULT CO_E_CLASSSTRING = HResult(0x800401F3);
constexpr HRESULT CO_E_APPNOTFOUND = HResult(0x800401F5);
constexpr HRESULT CO_E_DLLNOTFOUND = HResult(0x800401F8);
constexpr HRESULT CO_E_ERRORINDLL = HResult(0x800401F9);
constexpr HRESULT CO_E_OBJNOTCONNECTED = HResult(0x800401FD);
constexpr HRESULT CO_E_SERVER_EXEC_FAILURE = HResult(0x80080005);
constexpr HRESULT CO_E_SERVER_STOPPING = HResult(0x80080008);
// A success code: FAILED does not catch it, and a caller that cares about a partial result must
// compare for it.
constexpr HRESULT CO_S_NOTALLINTERFACES = HResult(0x00080012);
constexpr HRESULT RPC_E_DISCONNECTED = HResult(0x80010108);
constexpr HRESULT RPC_E_CALL_REJECTED = HResult(0x80010001);
constexpr HRESULT RPC_E_CANTCALLOUT_ININPUTSYNCCALL = HResult(0x8001010D);
constexpr HRESULT RPC_E_CHANGED_MODE = HResult(0x80010106);
constexpr HRESULT RPC_E_WRONG_THREAD = HResult(0x8001010E);
constexpr HRESULT RPC_E_SERVERFAULT = HResult(0x80010105);
constexpr HRESULT RPC_E_TIMEOUT = HResult(0x8001011F);
constexpr HRESULT RPC_E_SERVER_DIED = HResult(0x80010007);
// Shares its value with SELFREG_E_TYPELIB below. The number alone does not tell the two apart; the
// call that returned it does.
constexpr HRESULT CONNECT_E_NOCONNECTION = HResult(0x80040200);
constexpr HRESULT CONNECT_E_ADVISELIMIT = HResult(0x80040201);
constexpr HRESULT CONNECT_E_CANNOTCONNECT = HResult(0x80040202);
constexpr HRESULT SELFREG_E_TYPELIB = HResult(0x80040200);
// The same value as CONNECT_E_ADVISELIMIT, so the two cannot both be case labels of one switch.
constexpr HRESULT SELFREG_E_CLASS = HResult(0x80040201);
// Not interchangeable with CONNECT_E_NOCONNECTION, whose value is 0x80040200.
constexpr HRESULT OLE_E_NOCONNECTION = HResult(0x80040004);
constexpr HRESULT DISP_E_EXCEPTION = HResult(0x80020009);

// URL monikers and pluggable protocols.
constexpr HRESULT INET_E_INVALID_URL = HResult(0x800C0002);
constexpr HRESULT INET_E_RESOURCE_NOT_FOUND = HResult(0x800C0005);
constexpr HRESULT INET_E_DOWNLOAD_FAILURE = HResult(0x800C0008);
constexpr HRESULT INET_E_DATA_NOT_AVAILABLE = HResult(0x800C0007);
constexpr HRESULT INET_E_DEFAULT_ACTION = HResult(0x800C0011);
constexpr HRESULT INET_E_QUERYOPTION_UNKNOWN = HResult(0x800C0013);

// The system's own codes.
constexpr HRESULT PEL_E_NOSUCHCATEGORY_LOOKUP = HResult(0x80008001);  // a category that cannot be found
constexpr HRESULT PEL_E_NOSUCHPROPERTY = HResult(0x80008002);
constexpr HRESULT PEL_E_NOTOPEN = HResult(0x80008003);  // no collection, or store not yet opened
constexpr HRESULT PEL_E_FILEEXISTS = HResult(0x80008004);
constexpr HRESULT PEL_E_NOSTORAGEMANAGER = HResult(0x80008008);
constexpr HRESULT PEL_E_NOTBINDABLE = HResult(0x80008009);  // already bound, not bindable, no persistence manager
constexpr HRESULT PEL_E_NOTBOUND = HResult(0x8000800A);
constexpr HRESULT PEL_E_REFUSED = HResult(0x8000800B);  // a category refused a new object
constexpr HRESULT PEL_E_NOCURATOR = HResult(0x8000800C);
// A different value from PEL_E_NOSUCHCATEGORY_LOOKUP (0x80008001), so code that handles a missing
// category may have to test for both.
constexpr HRESULT PEL_E_NOSUCHCATEGORY = HResult(0x8000800D);
constexpr HRESULT PEL_E_WRONGKIND = HResult(0x8000800E);
constexpr HRESULT PEL_E_OTHERHOME = HResult(0x8000800F);  // other home category; stored object is no category
constexpr HRESULT PEL_E_ACTIONNOTHANDLED = HResult(0x80008011);
constexpr HRESULT PEL_E_OWNANCESTOR = HResult(0x80008014);
constexpr HRESULT PEL_E_NOTEMPTY = HResult(0x80008020);  // local copy not empty, overwrite not allowed
constexpr HRESULT PEL_E_NODATABASE = HResult(0x80008023);
// The end of an enumeration is a failure here, so a loop that runs while SUCCEEDED holds stops on
// it, and a caller must not report it as an error without looking.
constexpr HRESULT PEL_E_ENDOFENUM = HResult(0x80009001);
constexpr HRESULT PEL_E_RETRY = HResult(0x80009003);
constexpr HRESULT PEL_E_EMPTYINTERFACE = HResult(0x80009900);
// The 8 in the low half is bit 15, not the sign bit: the value is 32784, so this code and the
// other PEL_S_ codes pass SUCCEEDED.
constexpr HRESULT PEL_S_NOTHINGTODO = HResult(0x00008010);
constexpr HRESULT PEL_S_NOTHANDLED = HResult(0x00008016);
constexpr HRESULT PEL_S_DROPANSWERED = HResult(0x00008022);
constexpr HRESULT PEL_S_SKIPSTEP = HResult(0x00008025);
