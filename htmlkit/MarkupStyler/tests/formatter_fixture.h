// A formatter created the way clients create it (its library registered through its own entry
// point, the object made by class id), a recording device with fixed metrics, and helpers to
// load markup and read results.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "htmlkit/interfaces/MarkupStyler.h"
#include "platform/com/com.h"
#include "platform/storage/hglobal_streams.h"
#include "platform/ui/draw/recording_dc.h"
#include "testsupport/component_library.h"
#include "testsupport/tamsel_home.h"

namespace markuptest {

inline const std::string& FormatterLibrary() {
  static const std::string path = tamsel::testing::Canonical(MARKUPSTYLER_LIBRARY_PATH);
  return path;
}

inline const std::string& LinkDeskLibrary() {
  static const std::string path = tamsel::testing::Canonical(LINKDESK_LIBRARY_PATH);
  return path;
}

// A memory stream holding the bytes, positioned at 0.
inline IStream* StreamOf(const std::string& bytes) {
  IStream* stream = nullptr;
  CreateStreamOnHGlobal(nullptr, TRUE, &stream);
  ULONG written = 0;
  stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
  LARGE_INTEGER zero{};
  stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  return stream;
}

// Everything written to the stream.
inline std::string BytesOf(IStream* stream) {
  HGLOBAL block = nullptr;
  GetHGlobalFromStream(stream, &block);
  STATSTG stat{};
  stream->Stat(&stat, STATFLAG_NONAME);
  const char* data = static_cast<const char*>(GlobalLock(block));
  std::string bytes(data, static_cast<size_t>(stat.cbSize.QuadPart));
  GlobalUnlock(block);
  return bytes;
}

class FormatterTest : public tamsel::testing::TamselTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(tamsel::testing::CallEntryPoint(FormatterLibrary(), "DllRegisterServer"), S_OK);
    ASSERT_EQ(tamsel::testing::CallEntryPoint(LinkDeskLibrary(), "DllRegisterServer"), S_OK);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    formatter = NewFormatter();
    ASSERT_NE(formatter, nullptr);
    dc = CreateRecordingDC();
  }
  void TearDown() override {
    if (formatter) formatter->Release();
    DeleteDC(dc);
    CoUninitialize();
  }

  static IMarkupStyler* NewFormatter() {
    IMarkupStyler* made = nullptr;
    CoCreateInstance(CLSID_MarkupStyler, nullptr, CLSCTX_INPROC_SERVER, IID_OF(IMarkupStyler),
                     reinterpret_cast<void**>(&made));
    return made;
  }

  HRESULT Load(const std::string& html) {
    IStream* stream = StreamOf(html);
    HRESULT hr = formatter->LoadFromStream(stream);
    stream->Release();
    return hr;
  }

  // Loads and formats on the recording device: 800 × unlimited, margins of 0.25 inch (24
  // pixels), no break spacing.
  void LoadAndFormat(const std::string& html) {
    ASSERT_EQ(Load(html), S_OK);
    ASSERT_EQ(formatter->Format(dc), S_OK);
  }

  int Read(HRESULT (IMarkupStyler::*reader)(int*)) {
    int value = -12345;
    EXPECT_EQ((formatter->*reader)(&value), S_OK);
    return value;
  }

  std::string Written(int kind) {
    IStream* stream = StreamOf("");
    EXPECT_EQ(formatter->Write(stream, kind), S_OK);
    std::string bytes = BytesOf(stream);
    stream->Release();
    return bytes;
  }

  RecordingDC& Recording() { return *AsRecordingDC(dc); }

  IMarkupStyler* formatter = nullptr;
  HDC dc = nullptr;
};

}  // namespace markuptest
