// file_watch_linux.cpp: the module file's watch on Linux, with inotify on its folder.
//
// The folder is watched rather than the file: a linker writes a new file and a build may
// rename one into place, and a watch on the file itself would stay on the old inode.
#include "platform/file_watch.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string.h>

namespace {

constexpr uint32_t folderEvents = IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                  IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

}  // namespace

FileObservation observeFile(const std::string& path)
{
    FileObservation seen;
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        return seen;
    seen.kind = S_ISREG(status.st_mode)   ? FileObservation::regular
                : S_ISDIR(status.st_mode) ? FileObservation::directory
                                          : FileObservation::other;
    seen.readable = access(path.c_str(), R_OK) == 0;
    seen.size = static_cast<uint64_t>(status.st_size);
    seen.modifiedNs = int64_t(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    seen.fileId = static_cast<uint64_t>(status.st_ino);
    return seen;
}

FileWatch::FileWatch(const std::string& path) : filePath(path)
{
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0)
        return;
    handle = fd;
    watch = inotify_add_watch(fd, folder.c_str(), folderEvents);
}

FileWatch::~FileWatch()
{
    if (handle >= 0)
        close(static_cast<int>(handle));
}

bool FileWatch::notified()
{
    if (handle < 0 || watch < 0)
        return false;
    bool aboutFile = false;
    alignas(struct inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = read(static_cast<int>(handle), buffer, sizeof buffer);
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const struct inotify_event* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
            // The folder itself moved or went away: the file went with it.
            if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_Q_OVERFLOW))
                aboutFile = true;
            else if (event->len > 0 && strcmp(event->name, fileName.c_str()) == 0)
                aboutFile = true;
            at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
        }
    }
    return aboutFile;
}
