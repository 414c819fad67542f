// NumericHandler: doubles, longs, bytes and bits at offset 0 of the bound object's properties.
// The contract is INumericHandler's (store/interfaces/TypedHandlers.h).
#pragma once

#include "store/CoreKinds/PelHandler.h"
#include "store/interfaces/TypedHandlers.h"

class NumericHandler final : public PelHandler<INumericHandler> {
 public:
  explicit NumericHandler(IUnknown* outer) : PelHandler(outer) {}

  HRESULT GetPropDouble(GUID PropID, double* outDouble) override;
  HRESULT SetPropDouble(GUID PropID, double toDouble) override;
  HRESULT GetPropLong(GUID PropID, LONG* outLong) override;
  HRESULT SetPropLong(GUID PropID, LONG toLong) override;
  HRESULT GetPropByte(GUID PropID, unsigned char* outByte) override;
  HRESULT SetPropByte(GUID PropID, unsigned char toByte) override;
  HRESULT GetPropBit(GUID PropID, char* outBit) override;
  HRESULT SetPropBit(GUID PropID, char toBit) override;

 private:
  // The value's bytes from offset 0 of the property into out, all of them or nothing.
  HRESULT GetValue(const GUID& PropID, void* out, ULONG size);
  HRESULT SetValue(const GUID& PropID, const void* value, ULONG size);
};
