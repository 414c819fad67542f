// Notices that a hive file may have changed without looking at it: one inotify instance of the
// process watches the folders of the hives, and a hive is looked at again (stat, and read when it
// is another file) only after an event names it. The kernel queues the event before the writer's
// rename returns, so a change that another process finished is always noticed. Where a folder
// cannot be watched (it does not exist yet, or the system refuses), the hive counts as changed at
// every look. A child made by fork starts its own instance. Not thread-safe: the registry calls it
// under its own mutex.
#pragma once

#include <string>

// Whether the file at `path` may have changed since the last call that asked about it (true at
// the first call, and whenever its folder is not watched). With readEvents false the events are
// taken as read by the call just before (for a second hive asked about at once).
bool HiveMayHaveChanged(const std::string& path, bool readEvents = true);
