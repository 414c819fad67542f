// The registry's change counter: an 8-byte count in the file "changes" of the hives' folder,
// mapped into every process that uses the registry. Every write of a hive through the registry
// adds one after the new file is in place, so a process learns that a hive changed by reading one
// number from shared memory, without a call into the system. Changes made to the hive files by
// other means are noticed by the hives' own watch (hive_watch.h) when the registry is next read.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

// Adds one to the counter of the folder (made when missing). Not locked: the caller holds the
// hive's write lock.
void CountHiveChange(const std::string& folder);

// The counter of the folder, mapped for the life of the process; null when it cannot be read.
// Not thread-safe: the registry calls it under its own mutex.
const std::atomic<uint64_t>* HiveChangeCounter(const std::string& folder);
