// Random pages, generated and mutated from a dictionary of tags, attributes, values, quotes and odd
// characters (some declared or written in ISO-2022-JP and the other encodings a page may name),
// rewritten as the capture rewrites them and judged by an HTML5 parser (inert_judge.h), inside
// svg, math and a select too: nothing in any of them may be live.
//
// TAMSEL_INERT_PAGES (default 600) and TAMSEL_INERT_SEED (default 1) choose the run. A long run by
// hand, one process a seed:
//   TAMSEL_INERT_PAGES=100000 TAMSEL_INERT_SEED=7 envelopes_html_tests --gtest_filter='InertFuzz*'
// With TAMSEL_INERT_FINDINGS naming a folder, each page found live is written there (the page
// handed over and the page written).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "envelopes/html/RewriteLinks.h"
#include "envelopes/html/tests/fake_envelope.h"
#include "envelopes/html/tests/inert_judge.h"
#include "platform/base/files.h"

namespace htmltest {
namespace {

using namespace std::string_view_literals;

// The names matter for how an HTML parser reads what follows them. After style, textarea, title or
// xmp the content is text and not markup, but inside svg or math the content of the same style is
// markup again. Some names come back in mixed case because HTML ignores case in them, and
// "svg:script" is one name with a colon in it, not a script in a namespace.
constexpr std::string_view kTags[] = {"script",
                                      "style",
                                      "textarea",
                                      "title",
                                      "xmp",
                                      "iframe",
                                      "noembed",
                                      "noframes",
                                      "noscript",
                                      "plaintext",
                                      "svg",
                                      "math",
                                      "mtext",
                                      "mi",
                                      "mglyph",
                                      "malignmark",
                                      "annotation-xml",
                                      "foreignObject",
                                      "desc",
                                      "select",
                                      "option",
                                      "keygen",
                                      "input",
                                      "img",
                                      "image",
                                      "a",
                                      "area",
                                      "base",
                                      "link",
                                      "meta",
                                      "object",
                                      "embed",
                                      "param",
                                      "applet",
                                      "frame",
                                      "frameset",
                                      "form",
                                      "button",
                                      "table",
                                      "tr",
                                      "td",
                                      "template",
                                      "body",
                                      "head",
                                      "html",
                                      "p",
                                      "div",
                                      "br",
                                      "animate",
                                      "set",
                                      "use",
                                      "video",
                                      "source",
                                      "isindex",
                                      "portal",
                                      "SCRIPT",
                                      "ScRiPt",
                                      "svg:script",
                                      "listing",
                                      "pre",
                                      "font",
                                      "b",
                                      "span",
                                      "STYLE",
                                      "Svg",
                                      "noScript"};

// The quotes, "<" and "=" stand here as names because an HTML parser takes them into an attribute
// name instead of ending the tag. Draws are independent, so a tag may carry one attribute twice,
// even as "src" and "SRC"; a browser keeps the first of them.
constexpr std::string_view kAttributes[] = {"onerror",
                                            "onload",
                                            "onclick",
                                            "ONMOUSEOVER",
                                            "src",
                                            "SRC",
                                            "href",
                                            "xlink:href",
                                            "action",
                                            "formaction",
                                            "data",
                                            "srcdoc",
                                            "http-equiv",
                                            "content",
                                            "type",
                                            "language",
                                            "attributeName",
                                            "attributename",
                                            "to",
                                            "values",
                                            "from",
                                            "name",
                                            "value",
                                            "rel",
                                            "srcset",
                                            "background",
                                            "poster",
                                            "style",
                                            "title",
                                            "alt",
                                            "encoding",
                                            "charset",
                                            "code",
                                            "archive",
                                            "ping",
                                            "x",
                                            "=",
                                            "\"",
                                            "'",
                                            "<",
                                            "on",
                                            "orgsrc",
                                            "xmlns",
                                            "color"};

// Many entries spell one address in different ways: "&#106;" and "&#x6A;" are both "j", "&colon;"
// is ":", and a browser drops tabs and line breaks inside an address, so "java&Tab;script&colon;x"
// is a javascript: address to it. Others hold a quote or an end tag, to break out of the value or
// the element that they are written into.
constexpr std::string_view kValues[] = {"javascript:alert(1)",
                                        "JaVaScRiPt:alert(1)",
                                        " javascript:x",
                                        "java\tscript:x",
                                        "java&Tab;script&colon;x",
                                        "&#106;avascript:x",
                                        "&#x6A;avascript&#58;x",
                                        "jav&#x0A;ascript:x",
                                        "\x01javascript:x",
                                        "vbscript:x",
                                        "data:text/html,<script>alert(1)</script>",
                                        "data:image/svg+xml,<svg onload=alert(1)>",
                                        "tamsel:x",
                                        "file:///etc/passwd",
                                        "FILE:x",
                                        "custom+x:y",
                                        "a&plus;b:c",
                                        "a&period;b:c",
                                        "http://example.com/x",
                                        "https://x/y",
                                        "ftp://x",
                                        "mailto:a@b",
                                        "//evil.example/x",
                                        "#top",
                                        "x.png",
                                        "/img/a.gif",
                                        "",
                                        "text/plain",
                                        "module",
                                        "text/javascript",
                                        "refresh",
                                        "Refresh ",
                                        "0;url=javascript:alert(1)",
                                        "href",
                                        "onclick",
                                        "xlink:href",
                                        "src",
                                        "movie",
                                        "url",
                                        "image/svg+xml",
                                        "text/html",
                                        "stylesheet",
                                        "a b",
                                        "x\" onerror=\"alert(1)",
                                        "</style><img src=x onerror=alert(1)>",
                                        "</script>",
                                        "--><img src=x onerror=1>",
                                        "]]><img src=x onerror=1>",
                                        "<svg onload=1>",
                                        "1 x.png, javascript:2 2x",
                                        "x.png 1x,data:x 2x",
                                        "iso-2022-jp",
                                        "text/html; charset=x"};

// The NUL entry needs its sv suffix: built from a plain literal, a string_view would stop at the
// NUL and be empty. The entries that begin with "\x1b" are ISO-2022-JP escapes, whole or cut
// short. After "\x1b$B" a decoder reads bytes in pairs, so a quote or "<" that looks like ASCII is
// half of a character until "\x1b(B" switches back.
constexpr std::string_view kOdd[] = {"\v",
                                     "\f",
                                     "\r",
                                     "\n",
                                     "\t",
                                     " ",
                                     "/",
                                     "=",
                                     "<",
                                     ">",
                                     "`",
                                     "&",
                                     "\"",
                                     "'",
                                     "\0"sv,
                                     "\x1b",
                                     "\x1b$B",
                                     "\x1b(B",
                                     "\x1b(J",
                                     "\x1b(I",
                                     "\x1b$@",
                                     "\x1b$",
                                     "-->",
                                     "--!>",
                                     "<!--",
                                     "]]>",
                                     "<![CDATA[",
                                     "</",
                                     "<?",
                                     "<!",
                                     "\xef\xbb\xbf",
                                     "\xff\xfe",
                                     "\xe3\x81\x82",
                                     "\x80",
                                     "\xfe",
                                     "&#0;",
                                     "&lt;",
                                     "&#x3c;",
                                     "&#60",
                                     "&amp",
                                     "-",
                                     "--",
                                     "!",
                                     "\"'",
                                     "/>",
                                     "\\",
                                     "\xc2\xa0"};

// Forms that once came out of the rewriting live, and the tree-building contexts in which a
// browser reads raw text as markup.
constexpr std::string_view kForms[] = {
    "<p#x=\"><img src=x onerror=alert(1)><script>alert(2)</script>",
    "<embed 1=\">\"src=g>",
    "<script\v><img src=x onerror=alert(1)></script>",
    "<img src=x c=\v onerror=alert(1)>",
    "<script a=>alert(1)</script>",
    "<iframe src=/x&quot;;alert(1);&quot;/onload= >",
    "<!--c><textarea>--><script>alert(1)</script>",
    "<img src=q alt=/a=\"b onerror=alert(1) c\">",
    "<img src=q alt=&a=\"b onerror=alert(1) c\">",
    "<a href=javascript:alert(1)>x</a>",
    "<svg><p><style><img title=\"</style><img src=x onerror=1>\">",
    "<svg/>",
    "<math/>",
    "<svg></p><style>",
    "<svg><desc><style>",
    "<svg><foreignObject><style>",
    "<math><mtext><table><mglyph><style>",
    "<select><input>",
    "<select><keygen>",
    "<select><textarea>",
    "<frameset>",
    "<object><param name=src value=javascript:1></object>",
    "<object><param name=movie value=x.swf>",
    "<svg><use href=\"data:image/svg+xml,<svg id='x' "
    "xmlns='http://www.w3.org/2000/svg'><image href='1' onerror='alert(1)'/></svg>#x\"/>",
    "<script><!--<script></script><img src=x onerror=1></script>",
    "<noscript><p title=\"",
    "</noscript>",
    "<![CDATA[><img title=\"]]>",
    "<svg><![CDATA[",
    "<template><img onerror=1>",
    "<svg><animate attributeName=href values=javascript:1 /><set attributeName=onclick to=1>",
    "<meta http-equiv=refresh content=\"0;url=javascript:1\">",
    "<base href=javascript:1//>",
    "<form action=javascript:1><button formaction=data:x>",
    "<math href=javascript:1>x</math>",
    "<a href=\"jav&#x09;ascript:1\">",
    "<img srcset=\"x 1x, javascript:1 2x\">",
    "<iframe srcdoc=\"<script>1</script>\">",
    "<isindex action=javascript:1>"};

// HTML does not count "\v" as a blank, so it becomes part of the name or value beside it, while
// "/" does separate attributes. The empty entry glues an attribute to what stands before it. Space
// is listed three times, which gives it 3 of the 13 draws and keeps more of the tags well formed.
constexpr std::string_view kSeparators[] = {" ", " ", " ",  "\t", "\n", "\f", "\v",
                                            "/", "",  "\r", "  ", "/ ", " / "};

// Labels are compared without regard to case, so the first three name the same encoding. "bogus"
// names none.
constexpr std::string_view kCharsets[] = {
    "iso-2022-jp",  "ISO-2022-JP", "csISO2022JP", "shift_jis", "euc-jp",
    "windows-1252", "utf-8",       "utf-16",      "utf-16le",  "x-user-defined",
    "iso-2022-kr",  "hz-gb-2312",  "utf-7",       "bogus"};

// Builds pages as text from the lists above, by chance and without a tree, so that broken nesting
// and open constructs come about by themselves. One generator feeds the methods in the order of
// their calls: a seed gives the same run of pages again in the same build, page n can be had only
// by making those before it, and one draw added or removed changes what comes after it.
class PageMaker {
 public:
  explicit PageMaker(uint32_t seed) : random_(seed) {}

  // A page, often mutated afterwards.
  std::string Page() {
    // The order counts: the prologue has to come first to stand before the other pieces, and
    // mutation comes last so that it can damage what the earlier steps built.
    std::string page = Prologue();
    if (OneIn(4)) page += Charset();
    const size_t pieces = 1 + Below(24);
    for (size_t i = 0; i < pieces; ++i) page += Piece();
    // The declaration is put on after the escapes are spread, so no escape splits it and a parser
    // can find the encoding that gives the escapes their meaning. It also pushes the prologue,
    // with its document type declaration, away from the start.
    if (OneIn(6)) page = "<meta charset=iso-2022-jp>" + WithEscapes(page);
    if (!OneIn(3)) page = Mutated(std::move(page));
    return page;
  }

 private:
  // Gives 0 to n - 1; n must not be 0. The standard fixes the values of mt19937 but not those of
  // the library's distributions, so the plain remainder keeps the draws alike between standard
  // libraries, at the price of a slight skew.
  size_t Below(size_t n) { return random_() % n; }
  bool OneIn(size_t n) { return Below(n) == 0; }
  // The size comes from the array's type, so a list can grow without a count to keep in step. The
  // view returned points into static storage and outlives the call.
  template <size_t N>
  std::string_view Pick(const std::string_view (&list)[N]) {
    return list[Below(N)];
  }

  // What may come before a page's document type declaration, and the declaration.
  std::string Prologue() {
    // After a blank, a comment or "<?xml ...?>" a browser still honours a document type
    // declaration; after "x", "&amp;", "\v" or "<p>" it ignores one. "<!-->" and "<!--->" are
    // complete, empty comments, whereas "<!-- <!doctype html>" and "<!--" stay open and swallow
    // what follows.
    static constexpr std::string_view kBefore[] = {
        "\xef\xbb\xbf", " \n", "\v", "<!-- c -->", "<!-->", "<!--->", "<!-- <!doctype html>",
        "<?xml version=\"1.0\"?>", "</ x>", "</>", "<!x>", "x", "&amp;", "<!--", "\0"sv, "<p>"};
    // "<!doctype" has no end of its own and runs on to the next ">" in the page. "<!doctypehtml>"
    // lacks its blank and still counts as a declaration to an HTML parser, and of two in a row the
    // second is ignored.
    static constexpr std::string_view kDoctypes[] = {
        "<!doctype html>", "<!DOCTYPE html PUBLIC \"-//x\">", "<!DocType html \"<\">",
        "<!doctype", "<!doctypehtml>", "<!doctype html><!doctype html>"};
    std::string prologue;
    // Half of the prologues put nothing first; the others put one to three entries there, possibly
    // the same one twice. Whether a declaration follows is drawn separately, so a page may have
    // entries without a declaration or the reverse.
    const size_t before = OneIn(2) ? 0 : 1 + Below(3);
    for (size_t i = 0; i < before; ++i) prologue += Pick(kBefore);
    if (OneIn(2)) prologue += Pick(kDoctypes);
    return prologue;
  }

  std::string Charset() {
    // An HTML parser takes an encoding from both the charset attribute and the http-equiv form, so
    // both are written, and the third variant adds capitals and a value without quotes.
    switch (Below(3)) {
      case 0:
        return "<meta charset=\"" + std::string(Pick(kCharsets)) + "\">";
      case 1:
        return "<meta http-equiv=content-type content=\"text/html; charset=" +
               std::string(Pick(kCharsets)) + "\">";
      default:
        return "<META CHARSET=" + std::string(Pick(kCharsets)) + ">";
    }
  }

  std::string Value() {
    std::string value;
    const size_t parts = 1 + Below(3);
    // The parts are joined with nothing between them, so one can finish or spoil another: "x.png",
    // a double quote and "onclick" give x.png"onclick, which closes a double-quoted value early
    // and leaves the rest as an attribute name.
    for (size_t i = 0; i < parts; ++i) value += OneIn(4) ? Pick(kOdd) : Pick(kValues);
    return value;
  }

  std::string Attribute() {
    std::string attribute(Pick(kAttributes));
    // One attribute in five is a bare name, without "=" or a value.
    if (OneIn(5)) return attribute;
    // Blanks on either side of "=" still belong to the same attribute, but a separator such as "/"
    // or "\v" here changes where the name or the value ends.
    attribute += OneIn(6) ? Pick(kSeparators) : "";
    attribute += '=';
    attribute += OneIn(6) ? Pick(kSeparators) : "";
    // A quarter of the values get single quotes, a quarter none and half double quotes. Nothing is
    // escaped to suit the choice: without quotes, "a b" ends at the blank, and b becomes an
    // attribute of its own.
    switch (Below(4)) {
      case 0:
        return attribute + "'" + Value() + "'";
      case 1:
        return attribute + Value();
      default:
        return attribute + "\"" + Value() + "\"";
    }
  }

  std::string StartTag() {
    std::string tag = "<" + std::string(Pick(kTags));
    // Right behind the name an odd character may become part of it: "<script" and "\v" make an
    // element that is not a script to a browser, so its content is markup.
    if (OneIn(10)) tag += Pick(kOdd);
    const size_t attributes = Below(5);
    for (size_t i = 0; i < attributes; ++i) tag += std::string(Pick(kSeparators)) + Attribute();
    // The slash closes an element only inside svg and math; on an HTML element a browser ignores
    // it. Behind a value without quotes it is part of that value.
    if (OneIn(6)) tag += "/";
    // One tag in twelve stays open, so the next piece is read as more of its attributes, up to
    // some later ">".
    if (!OneIn(12)) tag += ">";
    return tag;
  }

  std::string Comment() {
    // "-->", "--!>" and "--->" end a comment wherever they stand. "->" and ">" do so only right
    // after "<!--", "- ->" does not, and the empty entry leaves the comment open. With no parts
    // and the end ">" the result is "<!-->", a finished comment; with the part "x" it is "<!--x>",
    // which runs on.
    static constexpr std::string_view kEnds[] = {"-->", "-->", "--!>", "->",
                                                 ">",   "",    "--->", "- ->"};
    std::string comment = "<!--";
    const size_t parts = Below(4);
    for (size_t i = 0; i < parts; ++i) comment += OneIn(2) ? Pick(kOdd) : std::string_view("x");
    // A start tag inside shows where the two readers disagree: if a part such as "-->" ended the
    // comment before it, the tag is live in a browser, and the rewriting must have treated it as
    // one.
    if (OneIn(3)) comment += StartTag();
    return comment + std::string(Pick(kEnds));
  }

  std::string Piece() {
    // Of sixteen draws four give a start tag, two one of kForms and two, 12 and 13, the plain text
    // of the default; the other eight kinds have one each. A new case takes its share from the
    // default, or needs a larger bound.
    switch (Below(16)) {
      case 14:
      case 15:
        return std::string(Pick(kForms));
      case 0:
      case 1:
      case 2:
      case 3:
        return StartTag();
      case 4:
        // A browser drops the attributes of an end tag but still reads their quotes, so a ">"
        // inside a quoted value does not end the tag.
        return "</" + std::string(Pick(kTags)) + (OneIn(4) ? std::string(" ") + Attribute() : "") +
               ">";
      case 5:
        return Comment();
      case 6:
        return std::string(Pick(kOdd));
      case 7: {
        // "<![CDATA[" opens a section of text only inside svg and math, up to "]]>"; elsewhere it
        // is a comment that ends at the first ">". Quotes mean nothing in such a comment, so "<!x
        // a=\">" ends at its ">" although the quote is open.
        static constexpr std::string_view kDeclarations[] = {"<!doctype html>",
                                                             "<!x a=\">",
                                                             "<?xml version=\"1.0\"?>",
                                                             "<![CDATA[",
                                                             "<![CDATA[x]]>",
                                                             "</ x>",
                                                             "</>",
                                                             "<!>",
                                                             "<!-->"};
        return std::string(Pick(kDeclarations));
      }
      case 8:
        // Half of these are "&amp;", a quarter "&#60;" and a quarter "&lt" without its semicolon,
        // which HTML still reads as "<". As references they are text and must not come out as
        // markup.
        return "&" + std::string(OneIn(2) ? "amp;" : OneIn(2) ? "#60;" : "lt");
      case 9:
        return Charset();
      case 10:
        // A handler in its plainest form, dropped into whatever state the pieces before it left
        // open: it is markup in one page, and text or part of a value in another.
        return "<img src=x onerror=alert(1)>";
      case 11:
        // The two names are drawn separately and rarely match, so the element mostly stays open:
        // "<style>" followed by "</p>" makes the next pieces style text.
        return "<" + std::string(Pick(kTags)) + ">" + Value() + "</" + std::string(Pick(kTags)) +
               ">";
      default:
        return " text ";
    }
  }

  // ISO-2022-JP escape sequences spread through the page, as its own text would hold them.
  std::string WithEscapes(const std::string& page) {
    static constexpr std::string_view kEscapes[] = {"\x1b$B", "\x1b(B", "\x1b(J",
                                                    "\x1b(I", "\x1b$@", "\x1b("};
    std::string written;
    for (char c : page) {
      // The chance is taken before every character, so an escape can fall inside a tag name, a
      // value or a reference; a page of 120 characters gets about ten.
      if (OneIn(12)) written += Pick(kEscapes);
      written += c;
    }
    return written;
  }

  std::string Mutated(std::string page) {
    const size_t mutations = 1 + Below(4);
    // An erase can empty the page, and Below(page.size()) would then divide by zero, so the loop
    // stops there.
    for (size_t i = 0; i < mutations && !page.empty(); ++i) {
      // The place may be the very end, where an insertion appends and an erase removes nothing.
      const size_t at = Below(page.size() + 1);
      switch (Below(5)) {
        case 0:
          page.insert(at, Pick(kOdd));
          break;
        case 1:
          // Removes 0 to 7 characters, enough to take away a quote, a ">" or half of a name; a
          // count that reaches past the end is cut to fit.
          page.erase(at, Below(8));
          break;
        case 2: {
          const size_t from = Below(page.size());
          // Copies up to 23 characters from anywhere to anywhere, so a tag may land inside another
          // one's value. substr makes a string of its own, which keeps the source intact while the
          // page moves.
          page.insert(at, page.substr(from, Below(24)));
          break;
        }
        case 3:
          page.insert(at, OneIn(2) ? StartTag() : Comment());
          break;
        default:
          // The guard is needed because the place may be one past the last character. The cast
          // keeps the low eight bits of the draw, so the new byte can have any value, NUL and
          // bytes that are not valid UTF-8 included.
          if (at < page.size()) page[at] = static_cast<char>(random_());
          break;
      }
    }
    return page;
  }

  std::mt19937 random_;
};

size_t FromEnvironment(const char* name, size_t fallback) {
  const char* value = std::getenv(name);
  // An unset or empty variable gives the fallback; text that does not begin with a number gives 0.
  // Base 10 makes "010" ten, not eight.
  return value && *value ? std::strtoull(value, nullptr, 10) : fallback;
}

std::string Printable(std::string_view text) {
  std::string printable;
  // Read as unsigned: as a signed char, a byte from 0x80 up would be negative and give a negative
  // index into kHex below.
  for (unsigned char c : text) {
    // The backslash is escaped as well, so that "\x" in a report stands only for an escaped byte.
    // A line feed, 0x0A, gives the digits 0 and a, thus "\x0a".
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      printable += static_cast<char>(c);
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      printable += "\\x";
      printable += kHex[c >> 4];
      printable += kHex[c & 15];
    }
  }
  return printable;
}

TEST(InertFuzzTest, RandomPagesComeOutInertAsAnHtml5ParserReadsThem) {
  InertJudge judge(true);
  // Skipped and not failed when the judge reports something missing, so a machine without it can
  // still run the other tests.
  if (!judge.Missing().empty()) GTEST_SKIP() << judge.Missing();
  const size_t pages = FromEnvironment("TAMSEL_INERT_PAGES", 600);
  const size_t seed = FromEnvironment("TAMSEL_INERT_SEED", 1);
  const char* findingsFolder = std::getenv("TAMSEL_INERT_FINDINGS");
  PageMaker maker(static_cast<uint32_t>(seed));
  // The envelope's settings come from a generator of their own: a change to the draws here leaves
  // the pages of a seed as they were. The different start value keeps the two from giving the same
  // numbers.
  std::mt19937 choices(static_cast<uint32_t>(seed) ^ 0x9E3779B9u);
  // What the envelope may answer for a source: quotes, markup or a script address that must not
  // take effect when it is written into the page, and one ordinary path. The draw below takes % 6,
  // so the count there must follow this list.
  static constexpr std::string_view kHostileReplies[] = {"x\" onerror=\"alert(1)",
                                                         "javascript:alert(1)",
                                                         "a b",
                                                         "<svg onload=1>",
                                                         "data:x",
                                                         "local/x.png"};
  size_t live = 0;
  const auto start = std::chrono::steady_clock::now();
  // Ends early after ten live pages, which keeps the report short when one cause spoils many
  // pages.
  for (size_t n = 0; n < pages && live < 10; ++n) {
    const std::string handed = maker.Page();
    // A new envelope for each page, so that a base address set by one page does not resolve the
    // links of the next.
    FakeEnvelope envelope;
    envelope.fileLinks = choices() % 4 == 0;
    if (envelope.fileLinks) envelope.sourceUrl = "file:///home/user/page.html";
    if (choices() % 4 == 0) envelope.localReply = kHostileReplies[choices() % 6];
    std::string written = handed;
    // Rewriting works in place on the copy; the page as handed over is kept for the report.
    ASSERT_TRUE(RewriteLinks(&envelope, &written, true, true));
    // The judge is given the same flag as the envelope, so both go by one rule on file: links.
    const std::vector<std::string> findings = judge.Findings(written, envelope.fileLinks);
    if (findings.empty()) continue;
    ++live;
    std::string report;
    for (const std::string& finding : findings) report += "\n  " + finding;
    // Records the failure without leaving the test, so the loop goes on to further pages. Both
    // texts go through Printable because they may hold NULs, escapes and broken UTF-8.
    ADD_FAILURE() << "page " << n << " (seed " << seed << ") is live:" << report
                  << "\nhanded over: " << Printable(handed) << "\nwritten: " << Printable(written);
    if (findingsFolder) {
      const std::string base = std::string(findingsFolder) + "/seed" + std::to_string(seed) +
                               "-page" + std::to_string(n);
      // Seed and page number form the name, as in "seed7-page12-in.htm", so runs with different
      // seeds can share a folder.
      WriteFileAtomically(base + "-in.htm", handed);
      WriteFileAtomically(base + "-out.htm", written);
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The count of failed readings is printed beside the live pages because a low live count says
  // little when the parser failed on many.
  std::printf("%zu pages (seed %zu) in %.1f s, %zu live; %zu readings the parser failed on\n",
              pages, seed, seconds, live, judge.Unjudged());
}

}  // namespace
}  // namespace htmltest
