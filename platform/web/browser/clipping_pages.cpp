#include "platform/web/browser/clipping_pages.h"

#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <string>

#include "Common/PathText.h"
#include "Common/RegistryKey.h"
#include "Common/files/DOSPathString.h"

namespace {

constexpr char kClippingsFolderValue[] =
    "HKEY_CURRENT_USER:Software\\Orvale\\Curator\\ObjectStores\\Web clippings\\Path";

std::string ClippingsFolder() {
  try {
    return RegistryKey::ReadPathValue(kClippingsFolderValue);
  } catch (...) {
    return {};
  }
}

// The local path of a file URL of this computer (no host, or "localhost", which the engine keeps
// and loads as the same file); empty for any other URL.
std::string LocalPath(QUrl url) {
  if (!url.isLocalFile()) return {};
  if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
    url.setHost(QString());
  else if (!url.host().isEmpty())
    return {};
  return url.toLocalFile().toStdString();
}

// Whether the path, as written, names something below the folder as written.
bool WrittenBelow(const std::string& path, const std::string& folder) {
  const std::string outer = PathText::UniversalPath(folder);
  const std::string inner = PathText::UniversalPath(path);
  return !outer.empty() && inner.size() > outer.size() &&
         inner.compare(0, outer.size(), outer) == 0 && inner[outer.size()] == '/';
}

}  // namespace

bool IsClippingPage(const QUrl& url) {
  const std::string path = LocalPath(url);
  if (path.empty()) return false;
  const std::string folder = ClippingsFolder();
  if (folder.empty()) return false;
  // Restrictive either way: a link inside the folder leading out still shows a clipping's page.
  return WrittenBelow(path, folder) || DOSPathString(path).LiesWithin(folder);
}

bool ClippingPageMayLoad(const QUrl& url) {
  if (url.scheme() == QLatin1String("data")) return true;
  const std::string path = LocalPath(url);
  if (path.empty()) return false;
  const std::string folder = ClippingsFolder();
  return !folder.empty() && DOSPathString(path).LiesWithin(folder);
}

void SetClippingPageSettings(QWebEnginePage* page, bool clipping) {
  QWebEngineSettings* settings = page->settings();
  if (clipping) {
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    // Its own files (style sheets, images, frames) load; the request interceptor lets through
    // only those of the clippings folder.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  } else {
    settings->resetAttribute(QWebEngineSettings::JavascriptEnabled);
    settings->resetAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls);
    settings->resetAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls);
  }
}
