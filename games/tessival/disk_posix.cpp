// disk_posix.cpp: the game's file operations on Linux and other POSIX systems: the XDG data
// folder, and replacing a file through mkstemp, fsync and rename.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "disk.h"

namespace {

std::string reason() {
    return std::strerror(errno);
}

// mkdir -p with the private permissions the XDG base directory rules ask for.
bool makeFolders(const std::string& folder, std::string& error) {
    for (size_t end = 1; end <= folder.size(); ++end) {
        if (end != folder.size() && folder[end] != '/') {
            continue;
        }
        const std::string part = folder.substr(0, end);
        struct stat info;
        if (stat(part.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode)) {
                error = part + " is not a folder";
                return false;
            }
        } else if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "cannot make " + part + ": " + reason();
            return false;
        }
    }
    return true;
}

bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::string statePath(EnvLookup env) {
    // Relative values are to be ignored, by the XDG base directory rules.
    const char* dataHome = env("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/') {
        return std::string(dataHome) + "/tessival/state";
    }
    const char* home = env("HOME");
    if (home && home[0] == '/') {
        return std::string(home) + "/.local/share/tessival/state";
    }
    return "";
}

bool replaceFile(const std::string& path, const std::string& text, std::string& error) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    if (!makeFolders(folder, error)) {
        return false;
    }
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(&temporary[0]);
    if (fd < 0) {
        error = "cannot make a file in " + folder + ": " + reason();
        return false;
    }
    bool ok = writeAll(fd, text) && fsync(fd) == 0;
    if (!ok) {
        error = "cannot write " + temporary + ": " + reason();
    }
    if (close(fd) != 0 && ok) {
        ok = false;
        error = "cannot write " + temporary + ": " + reason();
    }
    if (ok && rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        error = "cannot replace " + path + ": " + reason();
    }
    if (!ok) {
        unlink(temporary.c_str());
        return false;
    }
    // The rename itself reaches the disk only with its folder.
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (folderFd >= 0) {
        fsync(folderFd);
        close(folderFd);
    }
    return true;
}
