/*
 * Decides by a URL's scheme whether it may be shown; a file URL must also yield a path that counts
 * as a document.
 */
#include "browser/TreePane/NavigationPolicy.h"

#include "Common/COM/UrlHandler.h"
#include "Common/PathText.h"

bool IsNavigableUrl(std::string_view url) {
  const std::string scheme = PathText::SchemeOf(url);
  if (scheme == "tamsel" || scheme == "http" || scheme == "https" || scheme == "ftp") return true;
  if (scheme != "file") return false;
  const std::string path = PathText::FromUrl(url);
  return !path.empty() && UrlHandler::IsDocumentPath(path);
}
