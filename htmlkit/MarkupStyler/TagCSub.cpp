// The computed value: one word from the value source, or the date or time.
#include <ctime>

#include "htmlkit/MarkupStyler/FormattingContext.h"
#include "htmlkit/MarkupStyler/StateArchive.h"
#include "htmlkit/MarkupStyler/TagClasses.h"
#include "htmlkit/MarkupStyler/Text.h"
#include "htmlkit/MarkupStyler/ValueFormat.h"

const RuntimeClass HTMLTagCSub::kClass{"HTMLTagCSub", 0};

namespace {

// The table part, page part and number format that "TabSet", "Page" and "Format" set: they
// last as long as the module, across tags and documents.
struct VariableScope {
  std::string table;
  std::string page;
  std::string format = "%.2f";
};

// Created at the first call and shared by every csub tag, so a setting made by one tag applies to
// those computed after it.
VariableScope& Scope() {
  static VariableScope scope;
  return scope;
}

// The parts are joined with a dot in VariableText, so "Sales." is stored as "Sales" to avoid a
// double one.
std::string WithoutTrailingDot(std::string value) {
  if (!value.empty() && value.back() == '.') value.pop_back();
  return value;
}

std::tm LocalNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

// The value of a variable ("name", "page.name" or "table.page.name") through the source;
// "Error" when the source or the conversion fails.
std::string VariableText(IMarkupValueSource* source, const std::string& reference) {
  VariableScope& scope = Scope();
  // Copies, so a part named in the reference holds for this lookup only. With table "T" and page
  // "P" in scope, "x" asks for "x" in "T.P", "Q.x" in "T.Q" and "U.Q.x" in "U.Q"; any further dot
  // stays in the name.
  std::string table = scope.table, page = scope.page, name;
  size_t firstDot = reference.find('.');
  if (firstDot == std::string::npos) {
    name = reference;
  } else {
    size_t secondDot = reference.find('.', firstDot + 1);
    if (secondDot == std::string::npos) {
      page = reference.substr(0, firstDot);
      name = reference.substr(firstDot + 1);
    } else {
      table = reference.substr(0, firstDot);
      page = reference.substr(firstDot + 1, secondDot - firstDot - 1);
      name = reference.substr(secondDot + 1);
    }
  }
  std::string key = table + "." + page;
  int id = 0;
  if (FAILED(source->GetId(key.c_str(), &id))) return "Error";
  VARIANT value;
  VariantInit(&value);
  int spare = 0;
  HRESULT hr = source->GetValue(id, name.c_str(), &value, &spare);
  std::string text = "Error";
  // The value is converted to a double in place; if that or the formatting fails, the text remains
  // "Error".
  if (SUCCEEDED(hr) && SUCCEEDED(VariantChangeType(&value, &value, 0, VT_R8))) {
    if (std::optional<std::string> formatted = FormatNumber(scope.format, value.dblVal))
      text = *formatted;
  }
  // Runs on success and failure alike, to free whatever the variant holds.
  VariantClear(&value);
  return text;
}

}  // namespace

// The text goes before the base fields, and Load has to read in the same order. Saving it lets a
// loaded document show the value without a source.
void HTMLTagCSub::Save(StateWriter& out) const {
  out.String(text);
  HTMLTag::Save(out);
}

void HTMLTagCSub::Load(StateReader& in) {
  text = in.String();
  HTMLTag::Load(in);
}

void HTMLTagCSub::Detach() {
  word_run::Detach(words);
  HTMLTag::Detach();
}

// Attributes act in the order they are visited: a "tabset", "page" or "format" affects a "var"
// after it, and of several values the last one stays. Without a source even the date and time are
// not computed, and the text already held, such as a loaded one, is used.
void HTMLTagCSub::Invalidate(FormattingContext& ctx) {
  if (IMarkupValueSource* source = ctx.valueSource) {
    ForEachAttribute([&](const std::string& attribute, const std::string& value) {
      VariableScope& scope = Scope();
      if (attribute == "date") {
        text = LongDate(LocalNow());
      } else if (attribute == "time") {
        text = ClockTime(LocalNow());
      } else if (attribute == "tabset" && !value.empty()) {
        scope.table = WithoutTrailingDot(value);
      } else if (attribute == "page" && !value.empty()) {
        scope.page = WithoutTrailingDot(value);
      } else if (attribute == "format" && !value.empty()) {
        // Only a format holding one number conversion is taken; any other is ignored.
        if (IsNumberFormat(value)) scope.format = value;
      } else if (attribute == "var" && !value.empty()) {
        text = VariableText(source, value);
      }
    });
  }
  // The old word is detached before its replacement is made, so repeated passes leave one word at
  // most.
  word_run::Detach(words);
  if (!text.empty()) words.push_back(word_run::NewSingleWord(ctx, text));
}

// Like the passes below, it uses the word made in Invalidate and computes nothing, so a changed
// variable shows only after the next Invalidate.
void HTMLTagCSub::Measure(FormattingContext& ctx) {
  Begin(ctx);
  word_run::Measure(ctx, words);
}

void HTMLTagCSub::Layout(FormattingContext& ctx) {
  Begin(ctx);
  word_run::Layout(ctx, words);
}

void HTMLTagCSub::Draw(FormattingContext& ctx) {
  Begin(ctx);
  word_run::Draw(ctx, words);
}

void HTMLTagCSub::Widen(FormattingContext& ctx, int from, int to, WidthLine& line) {
  Begin(ctx);
  word_run::Widen(ctx, words, from, to, line);
}

void HTMLTagCSub::VisitWords(WordVisitor& visitor) { word_run::Visit(words, visitor); }

void HTMLTagCSub::WriteRtf(FormattingContext&, RtfWriter& out) { word_run::WriteRtf(words, out); }
