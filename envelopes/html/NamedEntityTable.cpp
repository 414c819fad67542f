#include "envelopes/html/NamedEntityTable.h"

namespace {

constexpr NamedEntity kEntities[] = {
    {"quot", "\""},
    {"amp", "&"},
    {"lt", "<"},
    {"gt", ">"},
    {"OElig", "\xC5\x92"},       // U+0152
    {"oelig", "\xC5\x93"},       // U+0153
    {"Scaron", "\xC5\xA0"},      // U+0160
    {"scaron", "\xC5\xA1"},      // U+0161
    {"Yuml", "\xC5\xB8"},        // U+0178
    {"circ", "\xCB\x86"},        // U+02C6
    {"tilde", "\xCB\x9C"},       // U+02DC
    {"ensp", "\xE2\x80\x82"},    // U+2002
    {"emsp", "\xE2\x80\x83"},    // U+2003
    {"thinsp", "\xE2\x80\x89"},  // U+2009
    {"zwnj", "\xE2\x80\x8C"},    // U+200C
    {"zwj", "\xE2\x80\x8D"},     // U+200D
    {"lrm", "\xE2\x80\x8E"},     // U+200E
    {"rlm", "\xE2\x80\x8F"},     // U+200F
    {"ndash", "\xE2\x80\x93"},   // U+2013
    {"mdash", "\xE2\x80\x94"},   // U+2014
    {"lsquo", "\xE2\x80\x98"},   // U+2018
    {"rsquo", "\xE2\x80\x99"},   // U+2019
    {"sbquo", "\xE2\x80\x9A"},   // U+201A
    {"ldquo", "\xE2\x80\x9C"},   // U+201C
    {"rdquo", "\xE2\x80\x9D"},   // U+201D
    {"bdquo", "\xE2\x80\x9E"},   // U+201E
    {"dagger", "\xE2\x80\xA0"},  // U+2020
    {"Dagger", "\xE2\x80\xA1"},  // U+2021
    {"permil", "\xE2\x80\xB0"},  // U+2030
    {"lsaquo", "\xE2\x80\xB9"},  // U+2039
    {"rsaquo", "\xE2\x80\xBA"},  // U+203A
};

}  // namespace

std::span<const NamedEntity> NamedEntityTable() { return kEntities; }

const NamedEntity* FindNamedEntity(std::string_view name) {
  for (const NamedEntity& entity : kEntities)
    if (entity.name == name) return &entity;
  return nullptr;
}
