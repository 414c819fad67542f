/*
 * Turns a root lookup URI into the folder or value it stands for. Resolve first rewrites an
 * internal URI as a registry URI, then converts that to the "ROOT:key\value" form that RegistryKey
 * reads, and returns what is stored there. Upgraded is a separate step that Resolve does not call;
 * it maps old registry URIs to the internal ones.
 */
#include "envelopes/Envelopes/RootLookup.h"

#include <algorithm>

#include "Common/PathText.h"
#include "Common/RegistryKey.h"
#include "Common/ReportMacros.h"
#include "platform/base/unicode.h"

namespace RootLookup {

namespace {

constexpr char kClippingsRegistryUri[] =
    "registry://HKEY_CURRENT_USER/Software/Orvale/Curator/ObjectStores/Web clippings/Path";
constexpr char kInstalledDocumentsKey[] = "HKEY_LOCAL_MACHINE:Software\\Orvale\\AppInstall\\";

size_t FindNoCase(std::string_view text, std::string_view part) {
  return ToLowerAscii(text).find(ToLowerAscii(part));
}

// The text after the scheme's ':' (the whole text when it has no scheme).
std::string_view AfterScheme(std::string_view uri) {
  return PathText::SchemeOf(uri).empty() ? uri : uri.substr(uri.find(':') + 1);
}

}  // namespace

std::optional<std::string> Upgraded(const std::string& uri) {
  if (PathText::SchemeOf(uri) != "registry") return std::nullopt;
  std::string upgraded = uri;
  bool changed = false;
  static constexpr std::string_view kAppInstall = "AppInstall";
  if (const size_t at = FindNoCase(upgraded, kAppInstall); at != std::string::npos) {
    upgraded = "internal:APPINSTALL" + upgraded.substr(at + kAppInstall.size());
    changed = true;
  }
  if (FindNoCase(upgraded, "ObjectStores") != std::string::npos) {
    upgraded = kClippingsRoot;
    changed = true;
  }
  if (!changed) return std::nullopt;
  return upgraded;
}

std::string Combine(std::string_view root, std::string_view further) {
  std::string normalised;
  for (std::string_view rest = AfterScheme(further); !rest.empty();) {
    const size_t slash = rest.find('/');
    const std::string_view segment = rest.substr(0, slash);
    if (!segment.empty()) {
      if (!normalised.empty()) normalised += '/';
      normalised += segment;
    }
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
  }
  std::string combined(root);
  if (combined.empty() || combined.back() != '/') combined += '/';
  return combined + normalised;
}

std::string RegistryUriFromPath(std::string_view path) {
  std::string uri(path);
  std::replace(uri.begin(), uri.end(), ':', '/');
  std::replace(uri.begin(), uri.end(), '\\', '/');
  return "registry://" + uri;
}

std::string RegistryPathFromUri(std::string_view uri) {
  std::string path(AfterScheme(uri));
  if (path.compare(0, 2, "//") == 0) path.erase(0, 2);
  // The first slash separates the root key from the rest and must become ':' before the others
  // turn into backslashes: "//HKEY_CURRENT_USER/Software/X" ends as
  // "HKEY_CURRENT_USER:Software\X".
  if (const size_t slash = path.find('/'); slash != std::string::npos) path[slash] = ':';
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

std::string Resolve(const std::string& uri) {
  std::string resolved = uri;
  if (PathText::SchemeOf(resolved) == "internal") {
    const std::string_view rest = AfterScheme(uri);
    const size_t slash = rest.find('/');
    const std::string_view first = rest.substr(0, slash);
    // Only the start of the first segment is compared, with case, and any text after the name is
    // ignored here. The APPINSTALL branch carries the later segments over into the registry URI.
    if (first.substr(0, 15) == "WEBCLIP_ROOTURI") {
      resolved = kClippingsRegistryUri;
    } else if (first.substr(0, 10) == "APPINSTALL") {
      const std::string_view further =
          slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
      resolved = Combine(RegistryUriFromPath(kInstalledDocumentsKey), further);
    } else {
      REPORT_WARNING("WebEnvelope::IndirectRelativeRoot: found unrecognized internal URI \"%s\".",
                     uri.c_str());
    }
  }
  // An unrecognized internal URI also arrives here, unchanged, so it is reported twice and
  // returned as given.
  if (PathText::SchemeOf(resolved) != "registry") {
    REPORT_WARNING(
        "WebEnvelope::IndirectRelativeRoot: returning a non-Registry indirection "
        "(m_rootLookupURI==\"%s\", returning \"%s\").",
        uri.c_str(), resolved.c_str());
    return resolved;
  }
  // There is one lookup only: a value that is itself an internal or registry URI is returned as
  // read, not followed.
  const std::string value = RegistryKey::ReadPathValue(RegistryPathFromUri(resolved));
  // A folder of this system: an absolute path, or a file URL as it stands.
  if (!value.empty() && value.front() == '/') return PathText::ToUrl(value);
  return value;
}

}  // namespace RootLookup
