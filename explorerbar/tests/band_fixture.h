// What the band's tests share: the user-interface thread in a single-threaded apartment, a host
// window, and a stand-in for the web host's band site that gives the window, records focus
// reports and answers IServiceProvider with a browser the test may set.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "explorerbar/WebPane/BarClassFactory.h"
#include "explorerbar/WebPane/TheBar.h"
#include "platform/com/com.h"
#include "platform/com/module/com_object.h"
#include "platform/com/service_provider.h"
#include "platform/shell/desk_band.h"
#include "platform/shell/input_objects.h"
#include "platform/ui/window.h"
#include "platform/web/webbrowser.h"
#include "testsupport/ui_test.h"

namespace webpanetest {

// A site of what the flags say it offers.
class FakeSite final : public ComObject<IInputObjectSite, IOleWindow, IServiceProvider> {
 public:
  FakeSite(HWND window, bool inputSite = true, bool oleWindow = true)
      : window_(window), inputSite_(inputSite), oleWindow_(oleWindow) {}

  HRESULT OnFocusChangeIS(IUnknown*, BOOL gained) override {
    focusChanges.push_back(gained);
    return S_OK;
  }
  HRESULT GetWindow(HWND* window) override {
    if (!window) return E_INVALIDARG;
    *window = window_;
    return S_OK;
  }
  HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  HRESULT QueryService(REFGUID service, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (service != SID_SWebBrowserApp || !browser) return E_NOINTERFACE;
    return browser->QueryInterface(riid, ppv);
  }

  std::vector<BOOL> focusChanges;
  IWebBrowser2* browser = nullptr;  // not held

 protected:
  void* FindInterface(REFIID iid) override {
    if (iid == IID_OF(IInputObjectSite) && !inputSite_) return nullptr;
    if (iid == IID_OF(IOleWindow) && !oleWindow_) return nullptr;
    return ComObject::FindInterface(iid);
  }

 private:
  HWND window_;
  bool inputSite_;
  bool oleWindow_;
};

class BandTest : public tamsel::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    ASSERT_TRUE(host_.Create(nullptr, RECT{0, 0, 260, 500}, 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  }
  void TearDown() override {
    host_.DestroyWindow();
    UiTest::TearDown();
    CoUninitialize();
  }

  // A new band through its class object, as the interface I.
  template <class I>
  I* MakeBand() {
    IClassFactory* factory = nullptr;
    EXPECT_EQ(BarClassFactory::GetClassObject(IID_OF(IClassFactory),
                                              reinterpret_cast<void**>(&factory)),
              S_OK);
    I* band = nullptr;
    if (factory) {
      EXPECT_EQ(factory->CreateInstance(nullptr, IID_OF(I), reinterpret_cast<void**>(&band)), S_OK);
      factory->Release();
    }
    return band;
  }
  FakeSite* MakeSite(bool inputSite = true, bool oleWindow = true) {
    FakeSite* site = new FakeSite(host_.Handle(), inputSite, oleWindow);
    site->AddRef();
    return site;
  }

  Window host_;
};

}  // namespace webpanetest
