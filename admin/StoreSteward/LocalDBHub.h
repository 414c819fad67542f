// LocalDBHub, which hands out a steward for a database id, and the two placeholder classes
// SimpleDBInfo and LocalDBEnum, whose methods all answer E_NOTIMPL.
#pragma once

#include "admin/StoreSteward/StewardClasses.h"
#include "platform/com/module/com_object.h"

class LocalDBHub : public ComObject<ILocalDBHub> {
 public:
  HRESULT Reserved1(GUID, IUnknown**) override { return E_NOTIMPL; }
  // A new SimpleStoreSteward with that id, QueryInterface'd for IStoreSteward.
  HRESULT GetSteward(GUID databaseId, IStoreSteward** out) override;
  HRESULT Reserved3(GUID) override { return E_NOTIMPL; }
  HRESULT Reserved4(IUnknown*) override { return E_NOTIMPL; }
};

class SimpleDBInfo : public ComObject<ISimpleDBInfo> {
 public:
  HRESULT Reserved1(void*) override { return E_NOTIMPL; }
  HRESULT Reserved2(void*) override { return E_NOTIMPL; }
  HRESULT Reserved3(void*) override { return E_NOTIMPL; }
  HRESULT Reserved4(void*) override { return E_NOTIMPL; }
};

class LocalDBEnum : public ComObject<ILocalDBEnum> {
 public:
  HRESULT Reserved1(void*) override { return E_NOTIMPL; }
  HRESULT Reserved2() override { return E_NOTIMPL; }
  HRESULT Reserved3(GUID) override { return E_NOTIMPL; }
};
