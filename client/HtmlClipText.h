// HtmlClipText: clipped HTML text (a copied selection, a dropped or downloaded page) with the text
// operations that find and edit tags and elements without a parser. Positions are byte indexes;
// -1 means nothing was found (and a start of -1 finds nothing). A tag is given with its opening
// angle bracket ("<title", "<a"); a trailing ">" is ignored. Tag names compare without regard to
// ASCII case and only as whole names: "<a" never matches "<abbr>".
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

class HtmlClipText {
 public:
  HtmlClipText() = default;
  explicit HtmlClipText(std::string text) : text(std::move(text)) {}

  // The position of the first such tag at or after start.
  long FindTag(std::string_view tag, long start) const;
  // The position just after the end tag that closes the element whose start tag lies before
  // start (search from behind the start tag's name); end tags of nested elements of the same name
  // are skipped. An end tag may carry blanks before its ">".
  long FindClosingTag(std::string_view tag, long start) const;
  // Deletes the first such element at or after start, through its end tag; false when there is
  // none or it is not closed.
  bool RemoveElement(std::string_view tag, long start = 0);
  // In one pass, read as a browser reads the page (HtmlTagScan), deletes every script or style
  // element among the tags given ("<script", "<style"), its body raw text up to its own end tag,
  // and makes each comment one blank. Everything else stays as written, so a "<script" inside a
  // comment, a quoted attribute value or a kept element begins nothing. An element or comment
  // that does not end runs to the end of the text. `stopped`, when given, is asked before every
  // piece read (every "<" at least); once it answers true the text is left as it was and false
  // is returned.
  bool RemoveCommentsAndElements(std::initializer_list<std::string_view> tags,
                                 const std::function<bool()>& stopped = {});
  // The first such element (nesting not considered) with its end tag, then deleted from the text;
  // empty (nothing deleted) when there is none.
  std::string ExtractElement(std::string_view tag, long start = 0);
  // Replaces the inner text of the first such element (nesting not considered).
  void ReplaceElementText(std::string_view tag, std::string_view newText, long start = 0);
  // The first such element with its end tag, as written; empty when it is missing or not
  // closed. With decode, character references in it are decoded (as DecodeCharRefs does).
  std::string GetElement(std::string_view tag, long start = 0, bool decode = false) const;
  // The inner text of the first such element; empty when there is none.
  std::string GetElementText(std::string_view tag, long start = 0, bool decode = false) const;
  // The value of the first attribute of that exact name (case counts) at or after start: a
  // double-quoted value without its quotes, else the text up to the next blank or ">"; empty
  // when there is none, when it is empty, or when it does not end. With decode, character
  // references are read as a browser reads them in an attribute value.
  std::string GetAttributeValue(std::string_view name, long start = 0, bool decode = false) const;
  // The value of the attribute in the first such tag only; empty when the tag or the attribute
  // is missing.
  std::string GetTagAttribute(std::string_view tag, std::string_view name,
                              bool decode = false) const;

  // Replaces each character reference by the text it stands for, as a browser reads the text
  // of an element (HtmlCharRefs.h): "&amp;", "&nbsp" and "&#150;" become "&", U+00A0 and U+2013;
  // an "&" that begins no reference stays as it is.
  void DecodeCharRefs();

  // A default name for the page: the first four words of the text it shows (tags, comments,
  // scripts, styles and templates left out, as HtmlTagScan reads them), character references
  // read as the characters they stand for, beginning at the first ASCII letter or digit, ended by
  // a line break, at most 100 bytes of whole characters (a reference's text whole or not at all).
  std::string HtmlExcerpt() const;

  // Adds the body element, and the html element with a head whose title is the excerpt (when the
  // text has no title), where they are missing.
  void MakeDocument();
  // Plain text into a page: "&", "<", ">" escaped, a single line break marked "<br>", a blank
  // line starting a new paragraph; titled with the excerpt.
  void TextToHtml();
  void SetTextAsHtml(std::string plain) {
    text = std::move(plain);
    TextToHtml();
  }

  std::string text;
};

// A clip from the clipboard's HTML form: the description header (with its "SourceURL:" line) and
// the document that follows it.
struct HtmlClipboardText {
  // Splits html at its "<html" tag into the description and the document, and takes the source
  // URL from the description's "SourceURL:" line (trailing blanks removed). Without an "<html"
  // tag nothing changes.
  void Parse();

  std::string html;
  std::string description;
  std::string sourceUrl;
};
