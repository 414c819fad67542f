// Character references: named ("&" and a name) and numeric ("&#" and a number), each with its
// ";" when it had one.
#pragma once

#include <string>

#include "envelopes/html/HTMLValues.h"

class HTMLSpecialName : public HTMLChild {
 public:
  explicit HTMLSpecialName(PageOwner owner)
      : HTMLChild(std::move(owner), HTMLClass::kSpecialName) {}

  // Takes "&", the name (its first character whatever it is, then letters, digits, "." and "-",
  // case kept) and a following ";".
  void Parse(TextStream& stream) override;
  // The text the name decodes to in the named-entity table (case counts); a name the table lacks
  // stays as written.
  std::string PlainText() const override;
  std::string DebugLabel() const override;
  bool Clear() override;
  void AppendText(std::string& out) const override;

  std::string_view Name() const;
  bool HasTerminator() const { return terminated_; }

 private:
  Ptr<HTMLName> name_;
  bool terminated_ = false;
};

class HTMLSpecialNum : public HTMLChild {
 public:
  explicit HTMLSpecialNum(PageOwner owner) : HTMLChild(std::move(owner), HTMLClass::kSpecialNum) {}

  // Takes "&" and "#", the number and a following ";".
  void Parse(TextStream& stream) override;
  std::string DebugLabel() const override;
  bool Clear() override;
  void AppendText(std::string& out) const override;

  int32_t Number() const { return number_ ? number_->Value() : 0; }
  bool HasTerminator() const { return terminated_; }

 private:
  Ptr<HTMLNumber> number_;
  bool terminated_ = false;
};
