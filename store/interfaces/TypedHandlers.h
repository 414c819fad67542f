// The basic typed handlers of CoreKinds: GUIDs and GUID collections, strings, and numbers in the
// properties of the object the handler is bound to (IPelPersist::SetObject), and GUID lists and
// strings in a caller's stream. Create the classes (store/interfaces/CoreKinds.h) aggregated into
// the object that needs them, or stand-alone, in-process.
//
// Stored forms (little-endian; a property's value is its whole stream from offset 0; the format is
// written up in docs/formats/typed-values.md):
//   GUID                  16 bytes (Data1 4, Data2 2, Data3 2, Data4 8); reading takes the first 16
//   GUID array, set, list the GUIDs back to back, no count; count = size / 16, a remainder ignored;
//                         a set is kept in ascending GUID order (CompareGuids)
//   GUID list in a stream a 32-bit count, then the GUIDs
//   string                a 32-bit length L, then L bytes, no terminator (in a property and in a
//                         stream); a property whose size is its first 16-bit value + 2 is read in
//                         the legacy form (16-bit length, then the bytes)
//   double, long, byte    8, 4, 1 bytes; a bit is stored as a byte
//
// Every property method of a handler that is not bound answers PEL_E_NOTBOUND (0x8000800A), except
// AddToSet and RemoveFromSet (S_OK, nothing changes; AddToSet refuses GUID_NULL all the same). A
// read of a property that does not exist answers PEL_E_NOSUCHPROPERTY (0x80008002) where said.
// Nothing is cached between calls: each method opens the property, and writes go to it at once.
// Exceptions never cross a method; an unexpected failure answers E_UNEXPECTED.
#pragma once

#include "platform/com/stream.h"
#include "store/interfaces/GuidCollections.h"
#include "store/interfaces/PelPersist.h"

// An array of GUIDs. Guids is task-allocated; whoever receives a filled array frees it with
// CoTaskMemFree.
struct GuidArray {
  LONG size;
  GUID* Guids;
};

struct IGuidHandler : IUnknown {
  // The first 16 bytes of the property. PEL_E_NOSUCHPROPERTY when it does not exist; E_FAIL when
  // it holds fewer than 16 bytes.
  virtual HRESULT GuidFromProp(GUID PropID, GUID* IntoHere) = 0;
  // Writes the GUID over the first 16 bytes of the property (created when absent); a longer value
  // keeps its tail.
  virtual HRESULT GuidToProp(GUID PropID, GUID FromHere) = 0;
  // One GUID at the stream's current position. E_FAIL for a NULL stream or a short read/write.
  virtual HRESULT GuidFromStream(IStream* Stm, GUID* IntoHere) = 0;
  virtual HRESULT GuidToStream(IStream* Stm, GUID FromHere) = 0;
  // Fills theSet with the GUIDs of the property; a missing property is created empty and gives an
  // empty array. On failure theSet->Guids is NULL.
  virtual HRESULT ReadArray(GUID PropID, GuidArray* theSet) = 0;
  // Replaces the property's value by the array's GUIDs (the stream is cut to them).
  virtual HRESULT WriteArray(GUID PropID, GuidArray* theSet) = 0;
  // Adds the stored GUIDs to *iSet; when *iSet is NULL a new IdBag is made and returned (one
  // reference) when the read succeeds. The result of the read.
  virtual HRESULT ReadSet(GUID PropID, IIdBag** iSet) = 0;
  // Stores the bag's GUIDs in ascending order. E_UNEXPECTED on failure.
  virtual HRESULT WriteSet(GUID PropID, IIdBag* iSet) = 0;
  // Inserts theID at its place in the sorted property (nothing when present). S_OK; E_INVALIDARG
  // for GUID_NULL (also when unbound); the failure of the read or the write otherwise.
  virtual HRESULT AddToSet(GUID PropID, GUID theID) = 0;
  // Removes theID from the sorted property (nothing when absent). S_OK.
  virtual HRESULT RemoveFromSet(GUID PropID, GUID theID) = 0;
  // As ReadSet and WriteSet with an IGuidList in list order; ReadList appends with AddTail.
  virtual HRESULT ReadList(GUID PropID, IGuidList** iSet) = 0;
  virtual HRESULT WriteList(GUID PropID, IGuidList* iSet) = 0;
  // Writes a 32-bit count (0 for a NULL list) and the list's GUIDs at the stream's position.
  // E_FAIL when the list yields fewer GUIDs than its length.
  virtual HRESULT ListToStream(IStream* iStm, IGuidList* iGuids) = 0;
  // Reads a count and that many GUIDs, appending each whole GUID to iGuids (not cleared).
  // E_INVALIDARG for a NULL list; E_FAIL when a GUID is cut short; E_UNEXPECTED when the count
  // cannot be read.
  virtual HRESULT ListFromStream(IStream* iStm, IGuidList* iGuids) = 0;
};
TAMSEL_INTERFACE(IGuidHandler, "{9F60D561-5185-11D3-BD4B-00C0F01CA6A0}")

// Strings are UTF-8 text of at most kMaxStoredString bytes.
inline constexpr LONG kMaxStoredString = 9999;

struct IStringHandler : IUnknown {
  // *IntoHere = the task-allocated string (NULL for an empty string, or a stored length of 0 or
  // above kMaxStoredString), caller frees. *IntoHere is NULL on failure. PEL_E_NOSUCHPROPERTY when
  // the property does not exist.
  virtual HRESULT StrFromProp(GUID PropID, LPSTR* IntoHere) = 0;
  // Writes the string over the start of the property (created when absent); a longer earlier value
  // leaves bytes behind that are never read. A NULL string is stored as the empty string.
  // E_INVALIDARG (nothing written) for a string longer than kMaxStoredString.
  virtual HRESULT StrToProp(GUID PropID, LPSTR FromHere) = 0;
  // One string at the stream's current position. E_INVALIDARG for NULL arguments.
  virtual HRESULT StrFromStream(IStream* Stm, LPSTR* IntoHere) = 0;
  // E_INVALIDARG for a NULL stream and (nothing written) for a string longer than
  // kMaxStoredString; the failure of a write that did not go through.
  virtual HRESULT StrToStream(IStream* Stm, LPSTR FromHere) = 0;
};
TAMSEL_INTERFACE(IStringHandler, "{9F60D560-5185-11D3-BD4B-00C0F01CA6A0}")

// Values at offset 0 of a property; a write never shortens the property. Gets answer
// PEL_E_NOSUCHPROPERTY when the property does not exist and E_FAIL (out untouched) when it holds
// fewer bytes than the value.
struct INumericHandler : IUnknown {
  virtual HRESULT GetPropDouble(GUID PropID, double* outDouble) = 0;
  virtual HRESULT SetPropDouble(GUID PropID, double toDouble) = 0;
  virtual HRESULT GetPropLong(GUID PropID, LONG* outLong) = 0;
  virtual HRESULT SetPropLong(GUID PropID, LONG toLong) = 0;
  virtual HRESULT GetPropByte(GUID PropID, unsigned char* outByte) = 0;
  virtual HRESULT SetPropByte(GUID PropID, unsigned char toByte) = 0;
  // A bit is stored exactly as a byte.
  virtual HRESULT GetPropBit(GUID PropID, char* outBit) = 0;
  virtual HRESULT SetPropBit(GUID PropID, char toBit) = 0;
};
TAMSEL_INTERFACE(INumericHandler, "{1827C3E0-5E20-11D3-BD4B-00C0F01CA6A0}")
