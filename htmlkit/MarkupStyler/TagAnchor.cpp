// The link tag and the IMarkupStylerInfo it serves.
#include <algorithm>
#include <cstring>

#include "htmlkit/MarkupStyler/FormattingContext.h"
#include "htmlkit/MarkupStyler/TagClasses.h"
#include "htmlkit/interfaces/HelpLocator.h"
#include "platform/base/messagebox.h"
#include "platform/com/com.h"
#include "platform/ui/window_api.h"

const RuntimeClass HTMLTagAnchor::kClass{"HTMLTagAnchor", 0};

void HTMLTagAnchor::ReadAttributes(FormattingContext& ctx) {
  // The words are gathered anew in each pass, since the old pointers belong to words that are
  // being replaced.
  words.clear();
  href.clear();
  ForEachAttribute([&](const std::string& attribute, const std::string& value) {
    if (attribute == "href") href = value;
  });
  ctx.currentLink = this;
}

void HTMLTagAnchor::EndInvalidate(FormattingContext& ctx) { ctx.currentLink = nullptr; }

// The words are borrowed pointers, so they are dropped here and not detached or released.
void HTMLTagAnchor::Detach() {
  words.clear();
  HTMLTag::Detach();
}

// Returns S_OK in every case: a locator that cannot be created is passed over silently, and a
// failed lookup is reported only by the message box.
HRESULT HTMLTagAnchor::Follow() {
  IHelpLocator* locator = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ResourceLocator, nullptr, CLSCTX_INPROC_SERVER,
                              IID_OF(IHelpLocator), reinterpret_cast<void**>(&locator))) ||
      !locator)
    return S_OK;
  HRESULT hr = locator->Locate(href.c_str());
  locator->Release();
  if (FAILED(hr)) MessageBox(nullptr, "Failed to find help.", "", MB_OK | MB_ICONSTOP);
  return S_OK;
}

// The caller owns the copy, made with new[] and including the terminating zero.
HRESULT HTMLTagAnchor::GetHref(char** out) {
  if (!out) return E_POINTER;
  *out = new char[href.size() + 1];
  std::memcpy(*out, href.c_str(), href.size() + 1);
  return S_OK;
}

HRESULT HTMLTagAnchor::Unhighlight(HWND window) {
  // The underline goes with the next paint of that part of the window.
  if (window && !IsRectEmpty(rect)) InvalidateRect(window, &rect, FALSE);
  SetRectEmpty(&rect);
  return S_OK;
}

// Underlines the words, joining neighbours on one baseline into a single stroke. Words 30 and 20
// wide with a gap of 5, starting at x 10, give one line from 10 to 65; a change of y ends the
// stroke and starts the next.
HRESULT HTMLTagAnchor::Highlight(HDC dc, int dx, int dy) {
  if (!dc) return S_OK;
  SetRectEmpty(&rect);
  bool open = false;
  POINT start{0, 0};
  LONG endX = 0;
  const Word* previous = nullptr;
  auto drawSegment = [&] {
    MoveToEx(dc, start.x, start.y, nullptr);
    LineTo(dc, endX, start.y);
    // The stored rectangle covers every segment, so Unhighlight reaches them all.
    RECT segment{std::min(start.x, endX), start.y - 1, std::max(start.x, endX) + 1, start.y + 2};
    UnionRect(&rect, &rect, &segment);
  };
  for (const Word* word : words) {
    POINT at = word->Placed()
                   ? POINT{word->lineBox->x + word->xOffset - dx, word->lineBox->baseline + 1 - dy}
                   : POINT{-1 - dx, 0 - dy};
    if (open && at.y == start.y) {
      endX += previous->gapWidth + word->width;
    } else {
      if (open) drawSegment();
      start = at;
      endX = at.x + word->width;
      open = true;
    }
    previous = word;
  }
  // The loop draws a stroke only when another one follows, so the last is drawn here.
  if (open) drawSegment();
  return S_OK;
}

HRESULT HTMLTagAnchor::GetRect(RECT* out) {
  if (!out) return E_POINTER;
  *out = rect;
  return S_OK;
}
