// The browser started with a URL while another browser of the user runs: the running one shows
// the category or object the URL names (through ArkBrowser).
#pragma once

#include <string>

// Whether a running browser took the URL: a tamsel: URL that names a category or object, shown by
// the running browser's IArkBrowser::DisplayCategory. Starts and ends its own use of the runtime.
bool ShowInRunningBrowser(const std::string& url);
