/*
 * Turns a control's properties into a byte string and back. Writer and Reader are mirror images:
 * fixed-size little-endian numbers, and texts as a length followed by their bytes, with no field
 * names or tags. The order of calls in EncodeKnobState is therefore the format itself, and
 * DecodeKnobState must read in the same order, with branches for older versions.
 */
#include "htmlkit/MarkupKnob/KnobState.h"

#include <utility>

namespace {

class Writer {
 public:
  void U32(DWORD v) {
    // Lowest byte first whatever the machine's order: 0x00040000 is written as 00 00 04 00.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  }
  void I32(LONG v) { U32(static_cast<DWORD>(v)); }
  void I16(SHORT v) {
    const WORD w = static_cast<WORD>(v);
    bytes.push_back(static_cast<char>(w & 0xFF));
    bytes.push_back(static_cast<char>(w >> 8));
  }
  void Text(const std::string& text) {
    // The length counts bytes and no terminating zero follows, so a text may itself contain zeros.
    U32(static_cast<DWORD>(text.size()));
    bytes += text;
  }
  std::string bytes;
};

class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool U32(DWORD* v) {
    // at_ moves only after a successful check and so never passes the size; the subtraction cannot
    // wrap below zero.
    if (bytes_.size() - at_ < 4) return false;
    *v = 0;
    for (int i = 0; i < 4; ++i)
      *v |= static_cast<DWORD>(static_cast<unsigned char>(bytes_[at_ + i])) << (8 * i);
    at_ += 4;
    return true;
  }
  bool I32(LONG* v) {
    DWORD u = 0;
    if (!U32(&u)) return false;
    *v = static_cast<LONG>(u);
    return true;
  }
  bool Bool(BOOL* v) { return I32(v); }
  bool I16(SHORT* v) {
    if (bytes_.size() - at_ < 2) return false;
    const WORD w = static_cast<WORD>(static_cast<unsigned char>(bytes_[at_]) |
                                     (static_cast<unsigned char>(bytes_[at_ + 1]) << 8));
    *v = static_cast<SHORT>(w);
    at_ += 2;
    return true;
  }
  // A length that runs past the bytes fails before anything is taken.
  bool Text(std::string* text) {
    DWORD length = 0;
    if (!U32(&length) || length > bytes_.size() - at_) return false;
    text->assign(bytes_.substr(at_, length));
    at_ += length;
    return true;
  }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
};

}  // namespace

std::string EncodeKnobState(const MarkupKnobState& s) {
  Writer w;
  w.U32(kKnobStateVersion);
  w.I32(s.cx);
  w.I32(s.cy);
  w.Text(s.caption);
  w.I32(s.enabled);
  w.I16(s.buttonType);
  w.I16(s.borderStyle);
  w.I32(s.checked);
  w.Text(s.content);
  w.I16(s.colorType);
  w.I16(s.sizeConstraint);
  // The two ids are written under this constraint alone, so the reader must know sizeConstraint
  // before it can tell whether they follow.
  if (s.sizeConstraint == kKnobKeepLineLayout) {
    w.I32(s.longestLineBegin);
    w.I32(s.longestLineEnd);
  }
  return w.bytes;
}

bool DecodeKnobState(std::string_view bytes, MarkupKnobState* state) {
  if (!state) return false;
  Reader r(bytes);
  // Filled apart from *state, so a failure halfway leaves the caller's values whole.
  MarkupKnobState s;
  if (!r.U32(&s.version) || s.version < kKnobStateVersion1) return false;
  if (!r.I32(&s.cx) || !r.I32(&s.cy) || !r.Text(&s.caption) || !r.Bool(&s.enabled) ||
      !r.I16(&s.buttonType) || !r.I16(&s.borderStyle) || !r.Bool(&s.checked) || !r.Text(&s.content))
    return false;
  if (s.version == kKnobStateVersion1) {
    // Read just to move past it; the fields after it would otherwise be misplaced.
    std::string marked;
    if (!r.Text(&marked)) return false;
  }
  if (s.version > kKnobStateVersion1 && !r.I16(&s.colorType)) return false;
  if (s.version == kKnobStateVersion3) {
    BOOL autoAdjust = FALSE;
    if (!r.Bool(&autoAdjust)) return false;
    // A cleared flag leaves the default constraint, which is also kKnobFitToText.
    if (autoAdjust) s.sizeConstraint = kKnobFitToText;
  }
  // Versions above 4.0 come here too and are read by the 4.0 rules; bytes left over are ignored.
  if (s.version > kKnobStateVersion3) {
    if (!r.I16(&s.sizeConstraint)) return false;
    if (s.sizeConstraint == kKnobKeepLineLayout &&
        (!r.I32(&s.longestLineBegin) || !r.I32(&s.longestLineEnd)))
      return false;
  }
  *state = std::move(s);
  return true;
}

std::string EncodeTextKnob(const std::string& content, SHORT sizeConstraint) {
  MarkupKnobState text;
  text.buttonType = kKnobNone;
  text.borderStyle = kKnobBorderNone;
  text.checked = FALSE;
  text.content = content;
  text.colorType = kKnobColorStandard;
  text.sizeConstraint = sizeConstraint;
  return EncodeKnobState(text);
}
