// What a clipping's page may name beyond its own folder, for the tests that show that none of it
// is drawn, copied or fetched: a picture outside the clippings folder, named by a path that climbs
// out of the clipping's folder, by its absolute path, by its file URL and through a folder linked
// into the clipping's folder; and a picture of a web server, named by its address and, through a
// base element, by a relative reference.
#pragma once

#include <unistd.h>

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QUrl>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/files.h"
#include "testsupport/local_http_server.h"

namespace tamsel::testing {

// A PNG picture of one colour, 160 by 100.
inline std::string PictureOf(const QColor& colour) {
  QImage image(160, 100, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

struct OutsideReferences {
  std::string base;                    // a base element of the web server, for the page's head
  std::string pictures;                // the pictures, for the page's body
  std::vector<std::string> addresses;  // the base's and the pictures' addresses, as written
};

// Writes a picture of `colour` as outside.png into `outsideFolder` (made when missing; outside the
// clippings folder), links the folder into `clippingFolder` as "linked", has `web` answer
// /remote.png and /base/based.png with a picture of `webColour`, and gives the references. Empty
// references when the files or the link cannot be made.
inline OutsideReferences NameOutside(const std::string& clippingFolder,
                                     const std::string& outsideFolder, LocalServer& web,
                                     const QColor& colour, const QColor& webColour) {
  if (!CreateDirectories(outsideFolder) ||
      !WriteFileAtomically(outsideFolder + "/outside.png", PictureOf(colour)) ||
      symlink(outsideFolder.c_str(), (clippingFolder + "/linked").c_str()) != 0)
    return {};
  web.Set("/remote.png", Ok(PictureOf(webColour)));
  web.Set("/base/based.png", Ok(PictureOf(webColour)));
  std::error_code error;
  const std::string climb =
      std::filesystem::weakly_canonical(outsideFolder, error)
          .lexically_relative(std::filesystem::weakly_canonical(clippingFolder, error))
          .string();
  const std::string file = outsideFolder + "/outside.png";
  OutsideReferences references;
  references.base = "<base href=\"" + web.Url("/base/") + "\">";
  references.addresses = {
      web.Url("/base/"),
      climb + "/outside.png",
      file,
      QUrl::fromLocalFile(QString::fromStdString(file)).toString(QUrl::FullyEncoded).toStdString(),
      "linked/outside.png",
      web.Url("/remote.png"),
      "based.png"};
  for (size_t i = 1; i < references.addresses.size(); ++i)
    references.pictures += "<img src=\"" + references.addresses[i] + "\">";
  return references;
}

// Puts the references into the page file: the base element ahead of its title (so ahead of its
// own style sheets), the pictures ahead of the first `bodyMark`. False when the file cannot be
// read or written, or lacks either place.
inline bool AddToPage(const std::string& pageFile, const OutsideReferences& references,
                      const std::string& bodyMark = "</body>") {
  std::string page = ReadWholeFile(pageFile).value_or("");
  const size_t title = page.find("<title");
  if (title == std::string::npos || references.base.empty()) return false;
  page.insert(title, references.base);
  const size_t mark = page.find(bodyMark);
  if (mark == std::string::npos) return false;
  page.insert(mark, references.pictures);
  return WriteFileAtomically(pageFile, page);
}

}  // namespace tamsel::testing
