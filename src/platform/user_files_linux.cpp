// user_files_linux.cpp: the user's folders and files on Linux, by the XDG base directory rules.
//
// The settings file is $XDG_CONFIG_HOME/tessival/tessival.conf, ~/.config/... when that is
// unset or not absolute (as the rules require); screenshots go to Tessival in the Pictures
// folder the desktop names in user-dirs.dirs, ~/Pictures when it names none. Files are plain
// POSIX calls.
#include "platform/user_files.h"

#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

const char pathSeparator = '/';

std::string homeFolder()
{
    const char* home = getenv("HOME");
    if (home && home[0] == '/')
        return home;
    const passwd* user = getpwuid(getuid());
    return user && user->pw_dir ? user->pw_dir : "";
}

namespace {

std::string configFolder()
{
    const char* config = getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/')
        return config;
    const std::string home = homeFolder();
    return home.empty() ? home : home + "/.config";
}

// The value of name in user-dirs.dirs: lines of NAME="$HOME/dir" or NAME="/dir", with shell
// quoting, as xdg-user-dirs-update writes them. The last such line counts; empty when none does.
std::string userDir(const std::string& text, const std::string& name, const std::string& home)
{
    std::string found;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line.compare(first, name.size() + 2, name + "=\"") != 0)
            continue;
        std::string value;
        size_t i = first + name.size() + 2;
        for (; i < line.size() && line[i] != '"'; ++i) {
            if (line[i] == '\\' && i + 1 < line.size())
                ++i;
            value += line[i];
        }
        if (i == line.size())
            continue;  // no closing quote: not a line the shell would take
        if (value.compare(0, 6, "$HOME/") == 0 || value == "$HOME") {
            if (home.empty())
                continue;
            value = home + value.substr(5);
        } else if (value.empty() || value[0] != '/') {
            continue;  // the file's rules allow nothing else
        }
        while (value.size() > 1 && value.back() == '/')
            value.pop_back();
        found = value;
    }
    return found;
}

}  // namespace

std::string defaultScreenshotsFolder()
{
    const std::string home = homeFolder();
    std::string pictures;
    const std::string config = configFolder();
    if (!config.empty()) {
        std::string text, reason;
        if (readWholeFile(config + "/user-dirs.dirs", text, reason) == FileRead::ok)
            pictures = userDir(text, "XDG_PICTURES_DIR", home);
    }
    if (pictures.empty() && !home.empty())
        pictures = home + "/Pictures";
    return pictures.empty() ? pictures : pictures + "/Tessival";
}

std::string settingsFilePath()
{
    const std::string config = configFolder();
    return config.empty() ? config : config + "/tessival/tessival.conf";
}

bool readVariable(const char* name, std::string& value)
{
    const char* text = getenv(name);
    if (!text)
        return false;
    value = text;
    return true;
}

FileRead readWholeFile(const std::string& path, std::string& text, std::string& reason)
{
    text.clear();
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) {
        if (errno == ENOENT)
            return FileRead::missing;
        reason = strerror(errno);
        return FileRead::failed;
    }
    char buffer[4096];
    size_t count;
    while ((count = fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, count);
    // A folder opens but does not read.
    const bool failed = ferror(file) != 0;
    const int error = errno;
    fclose(file);
    if (failed) {
        text.clear();
        reason = strerror(error);
        return FileRead::failed;
    }
    return FileRead::ok;
}

bool createFolders(const std::string& path, std::string& reason)
{
    // Each folder on the way down, then the folder itself; existing ones are fine.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
            reason = part + ": " + strerror(errno);
            return false;
        }
        if (slash == std::string::npos)
            break;
    }
    struct stat status;
    if (stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        reason = path + ": not a folder";
        return false;
    }
    return true;
}

FileCreate createFileExclusively(const std::string& path, FILE*& file, std::string& reason)
{
    file = nullptr;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST)
            return FileCreate::exists;
        reason = strerror(errno);
        return FileCreate::failed;
    }
    file = fdopen(fd, "wb");
    if (!file) {
        reason = strerror(errno);
        close(fd);
        unlink(path.c_str());
        return FileCreate::failed;
    }
    return FileCreate::created;
}

void removeFile(const std::string& path)
{
    unlink(path.c_str());
}

std::string windowStateFilePath()
{
    const char* state = getenv("XDG_STATE_HOME");
    if (state && state[0] == '/')
        return std::string(state) + "/tessival/window";
    const std::string home = homeFolder();
    return home.empty() ? home : home + "/.local/state/tessival/window";
}

bool replaceFile(const std::string& path, const std::string& text, std::string& reason)
{
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !createFolders(path.substr(0, slash), reason))
        return false;
    std::string temporary = path + ".XXXXXX";
    const int fd = mkostemp(&temporary[0], O_CLOEXEC);
    if (fd < 0) {
        reason = path + ": " + strerror(errno);
        return false;
    }
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = write(fd, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        written += size_t(count);
    }
    // The contents reach the disk before the name does: a crash after the rename must not
    // leave an empty file where the old one was.
    const bool ok = written == text.size() && fsync(fd) == 0;
    const int error = errno;
    if (close(fd) != 0 || !ok || rename(temporary.c_str(), path.c_str()) != 0) {
        reason = path + ": " + strerror(ok ? errno : error);
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

std::string absolutePath(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    char* current = getcwd(nullptr, 0);
    if (!current)
        return path;
    const std::string result = std::string(current) + "/" + path;
    free(current);
    return result;
}

FILE* openFileForWriting(const std::string& path, std::string& reason)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        reason = strerror(errno);
    return file;
}

bool moveFileOver(const std::string& from, const std::string& to, std::string& reason)
{
    if (rename(from.c_str(), to.c_str()) == 0)
        return true;
    reason = strerror(errno);
    return false;
}

bool isAbsolutePath(const std::string& path)
{
    return !path.empty() && path[0] == '/';
}
