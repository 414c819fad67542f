/*
 * Decides which URLs name files of this computer and what a page shown from such a file may load.
 * LocalFilePath answers with an empty path for any other URL, and LocalPageMayLoad takes that as a
 * refusal. Clippings are sorted out first and follow their own rules; other documents are judged
 * by the type of the request and, for style sheets and scripts, by the file's extension as well.
 */
#include "platform/web/browser/local_pages.h"

#include <QHostAddress>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineSettings>

#include "Common/PathText.h"
#include "platform/web/browser/clipping_pages.h"

namespace {

using Type = QWebEngineUrlRequestInfo::ResourceType;

bool HasExtension(const std::string& path, std::initializer_list<const char*> extensions) {
  const QString extension = QString::fromStdString(PathText::GetExtension(path));
  for (const char* e : extensions)
    if (extension.compare(QLatin1String(e), Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Whether only a script asks so: what it fetches, its workers, a link's ping.
bool AskedByScript(Type type) {
  return type == Type::ResourceTypeXhr || type == Type::ResourceTypePing ||
         type == Type::ResourceTypeWorker || type == Type::ResourceTypeSharedWorker ||
         type == Type::ResourceTypeServiceWorker;
}

// Whether a document that is no clipping may show the file as part of itself: what it only shows
// (pictures, fonts, media), and style sheets and scripts by their names; nothing fetched for its
// scripts, and no frame.
bool DocumentMayShowFile(const std::string& path, Type type) {
  switch (type) {
    case Type::ResourceTypeImage:
    case Type::ResourceTypeFavicon:
    case Type::ResourceTypeFontResource:
    case Type::ResourceTypeMedia:
      return true;
    // The type tells what the page wants the file for, not what the file is, so the name must fit
    // too: a script element that names "notes.txt" is refused.
    case Type::ResourceTypeStylesheet:
      return HasExtension(path, {"css"});
    case Type::ResourceTypeScript:
      return HasExtension(path, {"js", "mjs"});
    // Frames, fetches and workers end here, as does any type not listed above.
    default:
      return false;
  }
}

}  // namespace

bool IsThisComputer(const QString& host) {
  if (host.isEmpty()) return true;
  QString name = host.toLower();
  if (name.endsWith(QLatin1Char('.'))) name.chop(1);
  // The dot in ".localhost" matters: "a.localhost" matches, "mylocalhost" does not.
  if (name == QLatin1String("localhost") || name.endsWith(QLatin1String(".localhost"))) return true;
  // QHostAddress only parses and looks up no names, so a host name that is no numeric address
  // gives a null address and the answer is no.
  const QHostAddress address(name);
  return !address.isNull() && address.isLoopback();
}

std::string LocalFilePath(const QUrl& url) {
  if (!url.isValid() || !url.isLocalFile() || !IsThisComputer(url.host())) return {};
  // toLocalFile puts a host in front of the path: with host "localhost" and path "/tmp/a.html" it
  // would give "//localhost/tmp/a.html", so the host is dropped first.
  QUrl local = url;
  local.setHost(QString());
  return local.toLocalFile().toStdString();
}

bool LocalPageMayLoad(const QUrl& page, const QUrl& url, Type type) {
  // This must come before the data: and blob: shortcut below, which would otherwise admit such
  // URLs without asking the clippings' rules.
  if (IsClippingPage(page)) return !AskedByScript(type) && ClippingPageMayLoad(url);
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("data") || scheme == QLatin1String("blob")) return true;
  const std::string path = LocalFilePath(url);
  return !path.empty() && DocumentMayShowFile(path, type);
}

void SetLocalPageSettings(QWebEnginePage* page, bool scriptOff) {
  QWebEngineSettings* settings = page->settings();
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
  // Resetting, unlike setting the attribute to true, brings back the profile's own default.
  if (scriptOff)
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
  else
    settings->resetAttribute(QWebEngineSettings::JavascriptEnabled);
}
