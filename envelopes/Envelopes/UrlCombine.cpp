/*
 * Resolves a URL reference against a base in the manner of RFC 3986, section 5.2. Both texts are
 * split into parts, a target is put together from them, and Compose writes it out again. The more
 * the reference supplies, the less is taken from the base. Only the reference is escaped; the base
 * is used as given.
 */
#include "envelopes/Envelopes/UrlCombine.h"

#include "Common/PathText.h"

namespace {

// The five parts of a URI reference; a part that is absent is not the same as an empty one.
struct Reference {
  std::string scheme;
  bool hasAuthority = false;
  std::string authority;
  std::string path;
  bool hasQuery = false;
  std::string query;
  bool hasFragment = false;
  std::string fragment;
};

Reference Split(std::string_view text) {
  Reference r;
  r.scheme = PathText::SchemeOf(text);
  if (!r.scheme.empty()) text.remove_prefix(text.find(':') + 1);
  // The fragment is cut off first, because a '?' after the '#' belongs to it: "a#b?c" has the
  // fragment "b?c" and no query.
  if (const size_t hash = text.find('#'); hash != std::string_view::npos) {
    r.hasFragment = true;
    r.fragment = text.substr(hash + 1);
    text = text.substr(0, hash);
  }
  if (const size_t question = text.find('?'); question != std::string_view::npos) {
    r.hasQuery = true;
    r.query = text.substr(question + 1);
    text = text.substr(0, question);
  }
  if (text.substr(0, 2) == "//") {
    r.hasAuthority = true;
    const size_t slash = text.find('/', 2);
    // For "//host/a" the slash is at 6, so 4 characters are taken, "host", and "/a" remains as the
    // path. With no further slash, all the rest is the authority and the path is empty.
    r.authority = text.substr(2, slash == std::string_view::npos ? slash : slash - 2);
    text = slash == std::string_view::npos ? std::string_view() : text.substr(slash);
  }
  r.path = text;
  return r;
}

// RFC 3986, 5.2.4.
std::string RemoveDotSegments(std::string_view input) {
  std::string output;
  while (!input.empty()) {
    if (input.substr(0, 3) == "../") {
      input.remove_prefix(3);
    } else if (input.substr(0, 2) == "./") {
      input.remove_prefix(2);
    } else if (input.substr(0, 3) == "/./") {
      // The second slash stays in the input, since it begins the next segment.
      input.remove_prefix(2);
    } else if (input == "/.") {
      input = "/";
    } else if (input.substr(0, 4) == "/../" || input == "/..") {
      input = input.size() == 3 ? std::string_view("/") : input.substr(3);
      const size_t last = output.rfind('/');
      // With nothing left to take back the output stays empty, so surplus ".." segments stop at
      // the root: "/../a" gives "/a".
      output.erase(last == std::string::npos ? 0 : last);
    } else if (input == "." || input == "..") {
      input = {};
    } else {
      const size_t next = input.find('/', input.front() == '/' ? 1 : 0);
      output += input.substr(0, next);
      input = next == std::string_view::npos ? std::string_view() : input.substr(next);
    }
  }
  return output;
}

// RFC 3986, 5.2.3.
std::string Merge(const Reference& base, std::string_view path) {
  if (base.hasAuthority && base.path.empty()) return "/" + std::string(path);
  const size_t slash = base.path.rfind('/');
  if (slash == std::string::npos) return std::string(path);
  return base.path.substr(0, slash + 1) + std::string(path);
}

// '%' is not in the list, so escapes already present pass through unchanged and are not escaped
// twice. A space becomes "%20".
std::string EscapeUnsafe(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  static constexpr std::string_view kUnsafe = "\"<>\\^`{|} ";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // A plain char may be negative for bytes from 0x80 up, which would spoil both the range test
    // and the index into kHex.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F || kUnsafe.find(c) != std::string_view::npos) {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return out;
}

std::string Compose(const Reference& r) {
  std::string out;
  if (!r.scheme.empty()) out += r.scheme + ":";
  if (r.hasAuthority) out += "//" + r.authority;
  out += r.path;
  if (r.hasQuery) out += "?" + r.query;
  if (r.hasFragment) out += "#" + r.fragment;
  return out;
}

}  // namespace

std::string CombineUrl(std::string_view base, std::string_view relative) {
  // With no base the reference is returned as it came, without escaping.
  if (base.empty()) return std::string(relative);
  const std::string escaped = EscapeUnsafe(relative);
  const Reference ref = Split(escaped);
  if (!ref.scheme.empty()) {
    Reference target = ref;
    target.path = RemoveDotSegments(ref.path);
    return Compose(target);
  }
  const Reference b = Split(base);
  Reference target;
  target.scheme = b.scheme;
  target.hasFragment = ref.hasFragment;
  target.fragment = ref.fragment;
  if (ref.hasAuthority) {
    target.hasAuthority = true;
    target.authority = ref.authority;
    target.path = RemoveDotSegments(ref.path);
    target.hasQuery = ref.hasQuery;
    target.query = ref.query;
    return Compose(target);
  }
  target.hasAuthority = b.hasAuthority;
  target.authority = b.authority;
  if (ref.path.empty()) {
    target.path = b.path;
    target.hasQuery = ref.hasQuery || b.hasQuery;
    target.query = ref.hasQuery ? ref.query : b.query;
  } else {
    target.path = RemoveDotSegments(ref.path.front() == '/' ? ref.path : Merge(b, ref.path));
    target.hasQuery = ref.hasQuery;
    target.query = ref.query;
  }
  return Compose(target);
}
