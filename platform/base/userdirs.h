// Where per-user state lives. With TAMSEL_HOME set, everything moves under that one folder
// (config/, data/, state/, cache/, runtime/); otherwise the XDG folders are used. Each call reads
// the environment afresh, so a test that sets TAMSEL_HOME is isolated from then on. Per-user state
// is the user's alone: its folders are made 0700, and one found open to others is tightened when
// it is asked for.
#pragma once

#include <string>

std::string ConfigFolder();   // registry hives live in ConfigFolder()/registry
std::string DataFolder();     // object databases and web clippings offered by default
std::string StateFolder();    // the default log folder
std::string CacheFolder();    // the URL cache
// Sockets and activation locks; created on demand with mode 0700. Falls back to a private
// folder in the system's temporary folder ("tamsel-<uid>") when XDG_RUNTIME_DIR is unset, made
// there exclusively. Empty (and said once on stderr) when the folder belongs to another user, or,
// in the temporary folder, is open to others or not a folder: nothing is then published or
// reached.
std::string RuntimeFolder();
