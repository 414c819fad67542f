/*
 * Reads and writes string properties of one object in stages: Write and Read go through
 * BindConverter, which goes through BindObject. Each stage keeps the pointer it got for later
 * calls, and one that fails leaves its pointer empty, so the next call tries again. The two static
 * helpers use none of this state.
 */
#include "client/Stringer.h"

#include "Common/COM/CoTaskString.h"
#include "Common/PathText.h"
#include "Common/ReportMacros.h"
#include "client/HtmlClipText.h"
#include "client/PelServices.h"
#include "store/interfaces/CoreKinds.h"

Stringer::Stringer(const GUID& id) : id(id) { BindObject(); }

Stringer::Stringer(IPelItem* item) : id(GUID_NULL) {
  if (!item) return;
  // Storing into p directly adds no reference, so the one that object keeps is taken here.
  item->AddRef();
  object.p = item;
  GUID itemID = GUID_NULL;
  if (SUCCEEDED(item->GetID(&itemID))) id = itemID;
}

bool Stringer::BindObject() {
  try {
    if (object.IsEmpty() && id != GUID_NULL) {
      object.p = PelServices::CoCreateA<IPelItem>(CLSID_PelItem);
      // An object that does not open is dropped, so a non-empty pointer means an open one.
      if (object.p && FAILED(object.p->Open(id))) object.Release();
    }
  } catch (...) {
    object.Release();
  }
  return !object.IsEmpty();
}

bool Stringer::BindConverter() {
  try {
    if (handler.IsEmpty() && BindObject()) {
      // This result is only reported; the QueryInterface below decides whether a handler is held.
      HRESULT sc = object.p->AggregateHandler(ArkID_String, 0, IID_OF(IStringHandler));
      // clang-format off
      REPORT_ASSERT(SUCCEEDED(sc));
      // clang-format on
      if (FAILED(object.p->QueryInterface(IID_OF(IStringHandler),
                                          reinterpret_cast<void**>(&handler.p))))
        handler.p = nullptr;
    }
  } catch (...) {
    handler.Release();
  }
  return !handler.IsEmpty();
}

bool Stringer::Write(const GUID& propID, std::string_view text) {
  if (!BindConverter()) return false;
  // A string_view need not end in NUL and is read-only; the copy gives StrToProp a terminated,
  // writable buffer.
  std::string value(text);
  return SUCCEEDED(handler.p->StrToProp(propID, value.data()));
}

std::string Stringer::Read(const GUID& propID) {
  if (!BindConverter()) return {};
  CoTaskString value;
  if (FAILED(handler.p->StrFromProp(propID, &value.taskMem))) return {};
  value.AdoptTaskMem();
  return value.text;
}

std::string Stringer::FormatTime(int64_t time, const char* format) {
  return PathText::FormatTime(time, format);
}

std::string Stringer::HtmlExcerpt(std::string_view html) {
  return HtmlClipText(std::string(html)).HtmlExcerpt();
}
