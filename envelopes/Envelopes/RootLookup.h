// Root lookup URIs: the indirections that name the folder under which a web envelope keeps its
// local folder. "internal:WEBCLIP_ROOTURI" is the user's clippings folder, recorded in the
// registry; "internal:APPINSTALL/..." a folder of installed documents; "registry://ROOT/key/.../
// value" reads a registry value. A root that resolves to a file URL (or a value that is an
// absolute path) is used as a folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace RootLookup {

inline constexpr char kClippingsRoot[] = "internal:WEBCLIP_ROOTURI";

// The newer form of an old registry root ("...AppInstall/rest" gives "internal:APPINSTALL/rest";
// one that names "ObjectStores" after that gives kClippingsRoot); nothing for any other URI.
std::optional<std::string> Upgraded(const std::string& uri);

// The root that a (current) root lookup URI names: an internal URI becomes its registry URI; a
// registry URI becomes the value it names, as a file URL when that is an absolute path or a file
// URL, else as read. Anything else is used as it is (reported as a warning). Throws RegKeyError
// when a registry value cannot be read.
std::string Resolve(const std::string& uri);

// `root`, a '/' unless it ends with one, then `further` without its scheme, its empty segments
// and a final '/'.
std::string Combine(std::string_view root, std::string_view further);

// "HKEY_LOCAL_MACHINE:Software\Orvale\AppInstall\" as "registry://HKEY_LOCAL_MACHINE/Software/
// Orvale/AppInstall/", and back.
std::string RegistryUriFromPath(std::string_view path);
std::string RegistryPathFromUri(std::string_view uri);

}  // namespace RootLookup
