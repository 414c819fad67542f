// The tag classes of link rewriting, chosen by the tag factory for the start tags whose addresses
// a stored page rewrites. Each remembers, when it is parsed, the attributes it acts on; the
// passes then act on them:
//
//   a, area            HTMLHrefTag          href resolved to an absolute address (ResolveLinks)
//   base               HTMLBaseHrefTag      its href becomes the base href and is renamed "orgHref"
//   link (stylesheet)  HTMLStyleSheetTag    href mapped to the local copy, old one in "orgsrc"
//   img, input         HTMLSourceTag        src mapped, old one in "orgsrc"
//   table, td          HTMLSourceTag        background mapped, old one in "orgbackground"
//   script             HTMLScriptTag        src dropped (old one in "orgsrc"), an svg script's href
//                                          renamed, type made text/plain
//   iframe, frame,     HTMLDroppedSourceTag src (object: data, applet: code) dropped, old one in
//   embed, portal,                          "org" + name; an iframe's srcdoc and an applet's
//   fencedframe,                            archive and object renamed "org" + name
//   object, applet
//   param              HTMLParamTag         value renamed "orgvalue"
//   meta               HTMLMetaTag          a refresh's http-equiv renamed "orghttp-equiv"; the
//                                          stored-page policy of a page captured again dropped
//                                          (it is written again at the page's start)
//
// Each acts on the first attribute of a name, the one a browser uses. Addresses are read as a
// browser reads them (references decoded) and written back escaped for their quoting. Script URLs,
// data: URLs and empty values are not resolved or mapped; an existing old-address attribute is
// never replaced.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "envelopes/html/HTMLTag.h"

class HTMLHrefTag : public HTMLTag {
 public:
  using HTMLTag::HTMLTag;
  void Parse(TextStream& stream) override;
  std::string DebugLabel() const override;
  bool ResolveLinks() override;

 protected:
  HTMLAttribute* href_ = nullptr;  // the first href
};

class HTMLBaseHrefTag : public HTMLTag {
 public:
  using HTMLTag::HTMLTag;
  // Records the first href (resolved against the page) as the base href, and renames every href.
  void Parse(TextStream& stream) override;
  std::string DebugLabel() const override;
};

class HTMLStyleSheetTag : public HTMLHrefTag {
 public:
  using HTMLHrefTag::HTMLHrefTag;
  // Keeps the href only when the tag has a rel of stylesheet (any case) before any other rel.
  void Parse(TextStream& stream) override;
  std::string DebugLabel() const override;
  bool ResolveLinks() override { return false; }
  bool MapSources() override;

 private:
  HTMLAttribute* oldAddress_ = nullptr;  // "orgsrc"
};

class HTMLSourceTag : public HTMLTag {
 public:
  // addressName and oldAddressName ("org" followed by addressName) are static texts.
  HTMLSourceTag(PageOwner owner, const char* addressName, const char* oldAddressName)
      : HTMLTag(std::move(owner)), addressName_(addressName), oldAddressName_(oldAddressName) {}
  void Parse(TextStream& stream) override;
  std::string DebugLabel() const override;
  bool NoteSources() override;
  bool MapSources() override;

 protected:
  // The decoded address of an attribute.
  std::string AddressOf(const HTMLAttribute* attribute) const;
  // Writes the attribute's address into the old-address attribute (unless one exists) and
  // empties it; the envelope notes the drop.
  void Drop(HTMLAttribute* attribute);

  const char* addressName_;
  const char* oldAddressName_;
  HTMLAttribute* address_ = nullptr;     // the first attribute named addressName_
  HTMLAttribute* oldAddress_ = nullptr;  // the first "org" + addressName_
};

class HTMLDroppedSourceTag : public HTMLSourceTag {
 public:
  // renamed: further attributes that load what the tag shows (static texts).
  HTMLDroppedSourceTag(PageOwner owner, const char* addressName, const char* oldAddressName,
                       std::span<const std::string_view> renamed = {})
      : HTMLSourceTag(std::move(owner), addressName, oldAddressName), renamed_(renamed) {}
  std::string DebugLabel() const override;
  bool MapSources() override { return true; }
  // Drops every attribute named as the address that has a value, and renames the further ones.
  bool MakeInert() override;

 private:
  std::span<const std::string_view> renamed_;
};

class HTMLScriptTag : public HTMLDroppedSourceTag {
 public:
  explicit HTMLScriptTag(PageOwner owner)
      : HTMLDroppedSourceTag(std::move(owner), "src", "orgsrc") {}
  std::string DebugLabel() const override;
  // Drops the src.
  bool MapSources() override;
  // Drops every src left, renames every href and xlink:href (an svg script's source) and every
  // type but text/plain to "org" and the name, and adds type="text/plain" when no type is left.
  bool MakeInert() override;
};

class HTMLParamTag : public HTMLTag {
 public:
  using HTMLTag::HTMLTag;
  std::string DebugLabel() const override;
  // A parameter may name what an object loads: its value is renamed "orgvalue".
  bool MakeInert() override;
};

class HTMLMetaTag : public HTMLTag {
 public:
  using HTMLTag::HTMLTag;
  std::string DebugLabel() const override;
  bool MakeInert() override;
};
