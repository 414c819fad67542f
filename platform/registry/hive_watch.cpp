#include "platform/registry/hive_watch.h"

#include <pthread.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <map>

namespace {

constexpr uint32_t kFolderEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE |
                                   IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF |
                                   IN_MOVE_SELF;

std::atomic<bool> forked{false};

class HiveWatch {
 public:
  HiveWatch() {
    pthread_atfork(nullptr, nullptr, [] { forked = true; });
  }

  bool MayHaveChanged(const std::string& path, bool readEvents) {
    if (forked.exchange(false)) Restart();
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    auto [file, added] = files_.try_emplace(path, File{folder, true});
    if (!Watched(folder)) return true;
    if (readEvents) Drain();
    if (!file->second.stale) return false;
    file->second.stale = false;
    return true;
  }

 private:
  struct File {
    std::string folder;
    bool stale;
  };

  // Watches the folder when it is not watched yet; false when it cannot be.
  bool Watched(const std::string& folder) {
    for (const auto& [wd, watched] : folders_)
      if (watched == folder) return true;
    if (fd_ < 0) fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) return false;
    const int wd = inotify_add_watch(fd_, folder.c_str(), kFolderEvents | IN_ONLYDIR);
    if (wd < 0) return false;
    folders_[wd] = folder;
    // What changed before the watch began is not known.
    MarkFolder(folder);
    return true;
  }

  void MarkFolder(const std::string& folder) {
    for (auto& [path, file] : files_)
      if (file.folder == folder) file.stale = true;
  }

  void MarkAll() {
    for (auto& [path, file] : files_) file.stale = true;
  }

  // Reads every event queued so far.
  void Drain() {
    alignas(inotify_event) char buffer[8192];
    for (;;) {
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        if (event->mask & IN_Q_OVERFLOW) {
          MarkAll();
          continue;
        }
        auto folder = folders_.find(event->wd);
        if (folder == folders_.end()) continue;
        if (event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) {
          // The folder went: watched again (or looked at every time) from the next call on.
          MarkFolder(folder->second);
          if (event->mask & IN_IGNORED) folders_.erase(folder);
          continue;
        }
        if (event->len == 0) continue;
        auto file = files_.find(folder->second + "/" + event->name);
        if (file != files_.end()) file->second.stale = true;
      }
    }
  }

  // After fork: the parent's instance is shared with it and is not read here.
  void Restart() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    folders_.clear();
    MarkAll();
  }

  int fd_ = -1;
  std::map<int, std::string> folders_;  // watch descriptor -> folder
  std::map<std::string, File> files_;   // by path
};

}  // namespace

bool HiveMayHaveChanged(const std::string& path, bool readEvents) {
  static HiveWatch watch;
  return watch.MayHaveChanged(path, readEvents);
}
