/*
 * Rewrites the addresses in start tags, in passes that follow the parse. Parse remembers pointers
 * to the attributes concerned, and ResolveLinks, NoteSources and MapSources work through them,
 * doing nothing where a pointer is null. An address is decoded, handed to the envelope through
 * owner_, and the answer is written into the attribute. MakeInert looks the attributes up by name
 * again, so that it also reaches repeated ones that the pointers leave out.
 */
#include "envelopes/html/LinkTags.h"

#include "Common/HtmlCharClasses.h"
#include "envelopes/html/AttributeText.h"
#include "envelopes/html/StoredPagePolicy.h"
#include "platform/base/unicode.h"

void HTMLHrefTag::Parse(TextStream& stream) {
  HTMLTag::Parse(stream);
  href_ = FirstAttribute("href");
}

std::string HTMLHrefTag::DebugLabel() const { return Joined("HTMLHrefTag:", NameText()); }

bool HTMLHrefTag::ResolveLinks() {
  if (!href_ || !href_->HasValue() || !owner_) return true;
  const std::string address = DecodeAttributeValue(href_->ValueText(false));
  if (IsScriptUrl(address)) return true;
  href_->SetValueText(owner_->ResolveHref(address));
  return true;
}

void HTMLBaseHrefTag::Parse(TextStream& stream) {
  HTMLTag::Parse(stream);
  HTMLAttribute* href = FirstAttribute("href");
  if (!href) return;
  // The address is resolved before it is recorded, since recording it changes what ResolveHref
  // combines with. An empty or script href records nothing but is still renamed below.
  const std::string address = DecodeAttributeValue(href->ValueText(false));
  // A relative base is taken relative to the page, as a browser takes it.
  if (owner_ && !address.empty() && !IsScriptUrl(address))
    owner_->SetBaseHref(owner_->ResolveHref(address));
  // Every href, so that a second one never takes the first one's place.
  ForEachAttribute([](HTMLAttribute* attribute) {
    if (EqualsNoCase(attribute->NameText(), "href")) attribute->Rename("orgHref");
  });
}

std::string HTMLBaseHrefTag::DebugLabel() const { return Joined("HTMLBaseHrefTag:", NameText()); }

void HTMLStyleSheetTag::Parse(TextStream& stream) {
  HTMLHrefTag::Parse(stream);
  if (!href_) return;
  bool stylesheet = false;
  for (HTMLAttribute* attribute : Attributes()) {
    const std::string_view name = attribute->NameText();
    if (EqualsNoCase(name, "rel")) {
      // The whole value is compared, so a rel of "alternate stylesheet" does not count. Leaving
      // the loop early may miss an "orgsrc", which does not matter: href_ becomes null and
      // MapSources then returns at once.
      if (!EqualsNoCase(DecodeAttributeValue(attribute->ValueText(false)), "stylesheet")) {
        stylesheet = false;
        break;
      }
      stylesheet = true;
    } else if (EqualsNoCase(name, "orgsrc")) {
      oldAddress_ = attribute;
    }
  }
  if (!stylesheet) href_ = nullptr;
}

std::string HTMLStyleSheetTag::DebugLabel() const {
  return Joined("HTMLStyleSheetTag:", NameText());
}

bool HTMLStyleSheetTag::MapSources() {
  if (!href_ || !href_->HasValue() || !owner_) return true;
  const std::string address = DecodeAttributeValue(href_->ValueText(false));
  if (!IsCopyableSource(address)) return true;
  if (!oldAddress_) AddAttribute("orgsrc", address);
  // The envelope does the resolving itself, so it gets the address as it stood for both arguments.
  href_->SetValueText(owner_->MapSource(address, address));
  return true;
}

void HTMLSourceTag::Parse(TextStream& stream) {
  HTMLTag::Parse(stream);
  // The names come from the constructor, so the same code serves src, background, data and code.
  address_ = FirstAttribute(addressName_);
  oldAddress_ = FirstAttribute(oldAddressName_);
}

std::string HTMLSourceTag::DebugLabel() const { return Joined("HTMLSourceTag:", NameText()); }

std::string HTMLSourceTag::AddressOf(const HTMLAttribute* attribute) const {
  return DecodeAttributeValue(attribute->ValueText(false));
}

bool HTMLSourceTag::NoteSources() {
  // Addresses are not filtered here, unlike in MapSources; the envelope may ignore what it gets.
  if (address_ && owner_) owner_->NoteSource(AddressOf(address_));
  return true;
}

bool HTMLSourceTag::MapSources() {
  if (!address_ || !address_->HasValue() || !owner_) return true;
  const std::string address = AddressOf(address_);
  if (!IsCopyableSource(address)) return true;
  if (!oldAddress_) AddAttribute(oldAddressName_, address);
  address_->SetValueText(owner_->MapSource(address, address));
  return true;
}

void HTMLSourceTag::Drop(HTMLAttribute* attribute) {
  const std::string address = AddressOf(attribute);
  // An attribute that is already emptied is passed over, so MakeInert can follow MapSources
  // without noting the same drop twice.
  if (TrimmedWhitespace(address).empty()) return;
  // Looked up afresh, because oldAddress_ does not show an attribute added since the parse. With
  // src="a.js" src="b.js" the first drop adds orgsrc="a.js"; the second only empties its src.
  if (!LastAttribute(oldAddressName_)) AddAttribute(oldAddressName_, address);
  attribute->SetValueText(owner_ ? owner_->DropSource(address) : std::string());
}

std::string HTMLDroppedSourceTag::DebugLabel() const {
  return Joined("HTMLDroppedSourceTag:", NameText());
}

bool HTMLDroppedSourceTag::MakeInert() {
  // Runs first, so an address attribute that it renames no longer matches addressName_ below.
  HTMLTag::MakeInert();
  ForEachAttribute([this](HTMLAttribute* attribute) {
    const std::string_view name = attribute->NameText();
    if (EqualsNoCase(name, addressName_)) {
      Drop(attribute);
      return;
    }
    for (std::string_view renamed : renamed_)
      if (EqualsNoCase(name, renamed)) attribute->Rename(Joined("org", name));
  });
  return true;
}

std::string HTMLScriptTag::DebugLabel() const { return Joined("HTMLScriptTag:", NameText()); }

bool HTMLScriptTag::MapSources() {
  // No test for a copyable source: a script is never copied, so a data: address is dropped as
  // well.
  if (address_) Drop(address_);
  return true;
}

bool HTMLScriptTag::MakeInert() {
  HTMLDroppedSourceTag::MakeInert();
  // Set only by a type that is already text/plain. With type="module" the attribute becomes
  // orgtype and a new type is added after the loop; a browser does not run a script of type
  // text/plain.
  bool plain = false;
  for (HTMLAttribute* attribute : Attributes()) {
    const std::string_view name = attribute->NameText();
    if (EqualsNoCase(name, "href") || EqualsNoCase(name, "xlink:href")) {
      attribute->Rename(Joined("org", name));
    } else if (EqualsNoCase(name, "type")) {
      if (EqualsNoCase(TrimmedWhitespace(AddressOf(attribute)), "text/plain"))
        plain = true;
      else
        attribute->Rename("orgtype");
    }
  }
  if (!plain) AddAttribute("type", "text/plain");
  return true;
}

std::string HTMLParamTag::DebugLabel() const { return Joined("HTMLParamTag:", NameText()); }

bool HTMLParamTag::MakeInert() {
  HTMLTag::MakeInert();
  // The value is renamed whatever the parameter's name is.
  for (HTMLAttribute* attribute : Attributes())
    if (EqualsNoCase(attribute->NameText(), "value")) attribute->Rename("orgvalue");
  return true;
}

std::string HTMLMetaTag::DebugLabel() const { return Joined("HTMLMetaTag:", NameText()); }

bool HTMLMetaTag::MakeInert() {
  HTMLTag::MakeInert();
  // A missing attribute reads as the empty text, like one without a value.
  auto valueOf = [this](const char* name) {
    const HTMLAttribute* attribute = FirstAttribute(name);
    return attribute
               ? std::string(TrimmedWhitespace(DecodeAttributeValue(attribute->ValueText(false))))
               : std::string();
  };
  // The policy of a stored page captured again: written once, at the page's start.
  if (EqualsNoCase(valueOf("http-equiv"), "content-security-policy") &&
      valueOf("content") == kStoredPagePolicy) {
    // The content must equal the stored policy exactly, apart from blanks at its ends, so a
    // different policy set by the page itself does not clear the tag.
    Clear();
    return true;
  }
  // Only a refresh is renamed; the other http-equiv values keep their effect.
  for (HTMLAttribute* attribute : Attributes()) {
    if (EqualsNoCase(attribute->NameText(), "http-equiv") &&
        EqualsNoCase(TrimmedWhitespace(DecodeAttributeValue(attribute->ValueText(false))),
                     "refresh"))
      attribute->Rename("orghttp-equiv");
  }
  return true;
}
