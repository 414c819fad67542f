// Pages of this computer (file URLs): a clipping (clipping_pages.h) or any other document. No such
// page reaches the network or a page of a served scheme: the engine refuses what they ask of it,
// and the control's request watch blocks what the engine lets through (a web socket, a worker's
// request). A document that is no clipping runs its scripts and shows pictures, fonts, media,
// style sheets (".css") and scripts (".js", ".mjs") from this computer, but reads no file by
// script: no file is fetched for it (fetch, XMLHttpRequest, workers) nor framed in it, since the
// engine takes every file for one origin, whose frames a script could read.
#pragma once

#include <QWebEngineUrlRequestInfo>
#include <string>

class QString;
class QUrl;
class QWebEnginePage;

// Whether the host of a file URL names this computer, as the engine takes it: no host, a loopback
// address (127.0.0.0/8, ::1, also IPv4-mapped), "localhost" or a name ending in ".localhost", with
// or without a final dot, in any case.
bool IsThisComputer(const QString& host);

// The local path a file URL of this computer names (decoded); empty for any other URL.
std::string LocalFilePath(const QUrl& url);

// Whether a page of this computer (`page`, a file URL) may load the URL as part of itself, as a
// request of that type: for a clipping what the clippings allow (clipping_pages.h) but nothing a
// script asks for; else a file of this computer of the kinds above, or data the page holds itself
// (data:, blob:).
bool LocalPageMayLoad(const QUrl& page, const QUrl& url,
                      QWebEngineUrlRequestInfo::ResourceType type);

// Sets the settings the page is shown with: no script while a clipping is shown or about to be
// (`scriptOff`), the engine's default otherwise. Local content never reaches remote URLs; it may
// load files, which the request watch confines.
void SetLocalPageSettings(QWebEnginePage* page, bool scriptOff);
