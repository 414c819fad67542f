/*
 * Two questions about a URL, both answered from the folder setting, which is read again at each
 * call. The first is broad, since a match restricts the page; the second is narrow, since a match
 * grants a load. Without a folder both answer false, except for data: URLs.
 */
#include "platform/web/browser/clipping_pages.h"

#include <QString>
#include <QUrl>
#include <string>

#include "Common/PathText.h"
#include "Common/RegistryKey.h"
#include "Common/files/DOSPathString.h"
#include "platform/web/browser/local_pages.h"

namespace {

constexpr char kClippingsFolderValue[] =
    "HKEY_CURRENT_USER:Software\\Orvale\\Curator\\ObjectStores\\Web clippings\\Path";

// A setting that cannot be read becomes an empty string, which the callers take as no folder.
std::string ClippingsFolder() {
  try {
    return RegistryKey::ReadPathValue(kClippingsFolderValue);
  } catch (...) {
    return {};
  }
}

// Whether the path, as written, names something below the folder as written, in any case.
bool WrittenBelow(const std::string& path, const std::string& folder) {
  // With the folder as "/a/clips", "/a/Clips/x.html" is below it; "/a/clips2/x.html" fails the
  // slash test and the folder itself fails the size test.
  const QString outer = QString::fromStdString(PathText::UniversalPath(folder));
  const QString inner = QString::fromStdString(PathText::UniversalPath(path));
  return !outer.isEmpty() && inner.size() > outer.size() &&
         inner.startsWith(outer, Qt::CaseInsensitive) && inner[outer.size()] == QLatin1Char('/');
}

}  // namespace

bool IsClippingPage(const QUrl& url) {
  const std::string path = LocalFilePath(url);
  if (path.empty()) return false;
  const std::string folder = ClippingsFolder();
  if (folder.empty()) return false;
  // Restrictive every way: a link inside the folder leading out still shows a clipping's page.
  return WrittenBelow(path, folder) ||
         WrittenBelow(DOSPathString(path).Canonical().Text(),
                      DOSPathString(folder).Canonical().Text()) ||
         DOSPathString(path).LiesWithin(folder);
}

bool ClippingPageMayLoad(const QUrl& url) {
  if (url.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0) return true;
  const std::string path = LocalFilePath(url);
  if (path.empty()) return false;
  const std::string folder = ClippingsFolder();
  // Only the resolved location counts: a link in the folder that leads out makes a clipping page,
  // yet may not be loaded by one.
  return !folder.empty() && DOSPathString(path).LiesWithin(folder);
}
