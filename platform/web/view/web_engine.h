// The web engine of a program that shows web views: its custom URL schemes and its one profile.
//
// Every scheme with a protocol handler in the registry (HKEY_CLASSES_ROOT\PROTOCOLS\Handler) is
// registered with the engine as a hierarchical scheme ("scheme://host/path?query"; the forms
// "scheme:name" and "scheme:\name" become "scheme://name/") whose pages may load file: images and
// style sheets, and is served through the pluggable-protocol host (protocol_request.h) with the
// requesting page's origin as the initiator and the kind of request its page noted. Every page of
// the profile must be a WebPage (web_page.h), which notes the navigations that may run commands
// and refuses redirects into command URLs and frames of other origins.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

class QUrl;
class QWebEngineProfile;

// Registers the schemes and sets what the engine needs. Call it before the program's
// QApplication exists (before EnsureUiApplication); later it changes nothing and answers empty.
// The schemes registered, sorted; schemes the engine serves itself (http, file ...) are left out.
std::vector<std::string> PrepareWebEngine();

// Whether the scheme (lower-case) is one PrepareWebEngine registered.
bool IsServedScheme(const std::string& scheme);

// The profile every view of the process uses, made on first use on the user-interface thread
// (NULL elsewhere, or without a QApplication): cookies and storage under the per-user data
// folder, its cache under the per-user cache folder, the schemes of PrepareWebEngine served
// through the protocol host. It lives as long as the application object.
QWebEngineProfile* WebProfile();

// The text of a URL of the engine, for handlers and components: the engine's canonical form,
// with the characters the engine leaves as they are in a query but Qt escapes ('{', '}', '|',
// '^', '`', '\') back in place, so "id={...}" reads as written.
std::string EngineUrlText(const QUrl& url);

// The time limit of the protocol requests of views (kDefaultProtocolTimeLimitMs until set).
void SetViewProtocolTimeLimit(DWORD milliseconds);
DWORD ViewProtocolTimeLimit();
