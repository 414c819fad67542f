// OpenerWatch: a URL opened for a user's command (a link, a manual) by the desktop's opener, under
// UrlHandler's rules, and watched from the calling thread's message loop until the opener ends,
// without blocking the thread's windows. An opener can take seconds to find that no application
// opens the URL: whenever it fails, a box says so and names the address, also when the window
// that gave the command has gone by then.
#pragma once

#include <string>

// What the box says when the URL could not be opened: under the caption, the command's own
// sentence (when not empty), then "Tamsel could not open this <subject>: <what went wrong>.",
// then the URL.
struct OpenerFailureText {
  const char* caption;
  const char* lead;
  const char* subject;
};

// Starts the opener on the URL and watches it on the calling thread, which runs a message loop.
// False when the URL was refused or the opener could not be started (reported as UrlHandler
// reports it); the box then comes from the loop as well, never from inside this call.
bool OpenWatched(const std::string& url, const OpenerFailureText& text);
