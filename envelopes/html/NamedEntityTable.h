// The named character references the tokenizer knows: the 31 special characters of HTML 4.01
// (quot ... rsaquo, without euro), each with the text it decodes to, in UTF-8. Names are compared
// with case counting (OElig and oelig are two entries); no other name is known.
#pragma once

#include <span>
#include <string_view>

struct NamedEntity {
  std::string_view name;
  std::string_view text;  // UTF-8
};

// The 31 entries in table order.
std::span<const NamedEntity> NamedEntityTable();

// The text that a name decodes to; nothing (a null view) when the table lacks the name.
const NamedEntity* FindNamedEntity(std::string_view name);
