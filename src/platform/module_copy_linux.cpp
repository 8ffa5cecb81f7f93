// module_copy_linux.cpp: the private copies of the game module on Linux.
//
// The folder is made with mkdtemp (mode 0700) in $XDG_RUNTIME_DIR, or $TMPDIR, or /tmp; each
// copy is created with O_EXCL | O_NOFOLLOW, so nothing planted there is ever written through
// or loaded. The copy is unlinked as soon as dlopen has mapped it: the mapping keeps the
// file, and nothing is left behind however the host ends.
#include "platform/module_copy.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/elf_check.h"
#include "platform/platform.h"

namespace {

// Larger files are not taken for a module.
constexpr off_t copyLimit = off_t(1) << 30;

std::string baseFolder()
{
    for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        const char* value = getenv(name);
        struct stat status;
        if (value && value[0] == '/' && stat(value, &status) == 0 && S_ISDIR(status.st_mode))
            return value;
    }
    return "/tmp";
}

std::string systemError(const char* what, const std::string& path)
{
    return std::string(what) + " " + path + ": " + strerror(errno);
}

// Reads all of source; false with reason set when it cannot, changed set when it was
// written to while read.
bool readWhole(const std::string& source, std::string& bytes, CopyResult& result)
{
    const int fd = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result.reason = systemError("cannot open", source);
        return false;
    }
    struct stat before, after;
    bool ok = fstat(fd, &before) == 0;
    if (ok && !S_ISREG(before.st_mode)) {
        result.reason = source + " is not a regular file";
        ok = false;
    } else if (ok && before.st_size > copyLimit) {
        result.reason = source + " is larger than 1 GiB";
        ok = false;
    }
    if (ok) {
        bytes.resize(static_cast<size_t>(before.st_size) + 1);
        // One byte more than the size, so that a file still growing shows.
        size_t got = 0;
        ssize_t n = 0;
        while (got < bytes.size() && (n = read(fd, &bytes[got], bytes.size() - got)) > 0)
            got += static_cast<size_t>(n);
        if (n < 0) {
            result.reason = systemError("cannot read", source);
            ok = false;
        }
        bytes.resize(got);
    }
    if (ok &&
        (fstat(fd, &after) != 0 || after.st_size != before.st_size || after.st_mtim.tv_nsec != before.st_mtim.tv_nsec ||
         after.st_mtim.tv_sec != before.st_mtim.tv_sec || bytes.size() != static_cast<size_t>(before.st_size))) {
        result.reason = source + " changed while it was copied";
        result.changed = true;
        ok = false;
    }
    close(fd);
    return ok;
}

bool writeNew(const std::string& path, const std::string& bytes, std::string& reason)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
    if (fd < 0) {
        reason = systemError("cannot create", path);
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            reason = systemError("cannot write", path);
            close(fd);
            unlink(path.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    if (close(fd) != 0) {
        reason = systemError("cannot write", path);
        unlink(path.c_str());
        return false;
    }
    return true;
}

// The loader's reason names the copy; the author knows the file by its own name.
std::string namingSource(std::string reason, const std::string& copy, const std::string& source)
{
    for (size_t at = reason.find(copy); at != std::string::npos; at = reason.find(copy, at + source.size()))
        reason.replace(at, copy.size(), source);
    return reason;
}

}  // namespace

std::string modulePath(void* module)
{
    const std::string named = module ? moduleFilePath(module) : "";
    if (named.empty())
        return "";
    char* real = realpath(named.c_str(), nullptr);
    if (!real)
        return named[0] == '/' ? named : "";
    std::string path = real;
    free(real);
    return path;
}

ModuleCopies::~ModuleCopies()
{
    if (!dir.empty())
        rmdir(dir.c_str());
}

std::string ModuleCopies::newCopyPath()
{
    if (dir.empty()) {
        std::string pattern = baseFolder() + "/tessival-XXXXXX";
        if (!mkdtemp(&pattern[0]))
            return "";
        dir = pattern;
    }
    return dir + "/module-" + std::to_string(++copies) + ".so";
}

CopyResult ModuleCopies::load(const std::string& source)
{
    CopyResult result;
    std::string bytes;
    if (!readWhole(source, bytes, result))
        return result;
    const std::string copy = newCopyPath();
    if (copy.empty()) {
        result.reason = systemError("cannot make a private folder in", baseFolder());
        return result;
    }
    if (!writeNew(copy, bytes, result.reason))
        return result;
    const ElfCheck check = checkElfFile(copy.c_str());
    if (check.verdict == ElfVerdict::Loadable) {
        result.module = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!result.module) {
            const char* reason = dlerror();
            result.reason = namingSource(reason ? reason : "unknown reason", copy, source);
        }
    } else if (check.verdict == ElfVerdict::Foreign) {
        result.reason = source + ": a library for another kind of machine";
    } else {
        result.reason = source + ": " + (check.reason.empty() ? "cannot be read" : check.reason);
    }
    unlink(copy.c_str());
    if (result.module)
        kept.push_back(Kept{result.module, copy});
    return result;
}

bool moduleStillLoaded(const std::string& path)
{
    // The loader matches the name of what it has loaded before it opens any file, so this
    // also finds a copy whose file is already gone.
    void* again = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (!again)
        return false;
    dlclose(again);
    return true;
}

bool ModuleCopies::unload(void* module)
{
    if (!module)
        return true;
    dlclose(module);
    for (size_t i = 0; i < kept.size(); ++i)
        if (kept[i].module == module) {
            const std::string path = kept[i].path;
            kept.erase(kept.begin() + static_cast<long>(i));
            return !moduleStillLoaded(path);
        }
    return true;
}
