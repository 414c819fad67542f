// The stored properties of a MarkupKnob control (docs/formats/markup-knob-properties.md): what
// IPersistStreamInit saves and loads and what dialog templates give as a control's
// initialisation bytes.
#pragma once

#include <string>
#include <string_view>

#include "htmlkit/interfaces/MarkupKnob.h"

// (major << 16) | minor.
constexpr DWORD kKnobStateVersion1 = 0x00010000;
constexpr DWORD kKnobStateVersion3 = 0x00030000;
constexpr DWORD kKnobStateVersion = 0x00040000;

struct MarkupKnobState {
  DWORD version = kKnobStateVersion;
  LONG cx = 0;  // the extent in pixels
  LONG cy = 0;
  std::string caption = "MarkupKnobControl";
  BOOL enabled = TRUE;
  SHORT buttonType = kKnobRadio;
  SHORT borderStyle = kKnobBorderNone;
  BOOL checked = FALSE;
  std::string content;
  SHORT colorType = kKnobColorStandard;
  SHORT sizeConstraint = kKnobFitToText;
  LONG longestLineBegin = 0;  // token ids of the widest line, kept for constraint 2
  LONG longestLineEnd = 0;
};

// The bytes of a control that shows the HTML as text: no button face, no border, the standard
// colours, sized as the constraint says (dialog templates' text areas).
std::string EncodeTextKnob(const std::string& content, SHORT sizeConstraint = kKnobFreeSize);

// The bytes of the state in the current version (4.0), whatever state.version says.
std::string EncodeKnobState(const MarkupKnobState& state);
// Reads bytes of any version from 1.0 on, by that version's rules: the marked content of 1.0 is
// skipped, the colour type is read from 2.0 on, the auto-adjust flag of 3.0 sets constraint 1,
// the size constraint (with the widest line's token ids under constraint 2) is read from 4.0 on;
// what a version lacks keeps its default. False, and *state untouched, when the bytes end early
// or a text's length runs past them, or for a version below 1.0.
bool DecodeKnobState(std::string_view bytes, MarkupKnobState* state);
