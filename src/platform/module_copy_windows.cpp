// module_copy_windows.cpp: the private copies of the game module on Windows.
//
// The folder is made in the user's temporary folder (whose access is the user's own) under a
// name holding the process id; each copy is created with CREATE_NEW, so no file already there
// is ever written through. A loaded DLL cannot be deleted, so each copy is deleted once its
// module is unloaded, and the folder when the host ends.
#include "platform/module_copy.h"

#include <windows.h>

#include <stdio.h>

namespace {

// Must be called straight after the call that failed, since it reads GetLastError and a later
// system call could replace the code. Only trailing line breaks and spaces go; the system text
// keeps its full stop.
std::string lastErrorText(const char* what, const std::string& path)
{
    char reason[512] = "";
    // No arguments are passed for placeholders such as %1 in system messages, so inserts have to
    // be ignored. If the call fails, reason stays the empty string it starts as.
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, GetLastError(), 0, reason,
                   sizeof reason, NULL);
    std::string text = std::string(what) + " " + path + ": " + reason;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

// Fills bytes with the file as it stood at one moment, or returns false. Sharing everything lets a
// build write or replace the file during the read, so size and write time are taken before and
// after and compared.
bool readWhole(const std::string& source, std::string& bytes, CopyResult& result)
{
    HANDLE file = CreateFileA(source.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        result.reason = lastErrorText("cannot open", source);
        return false;
    }
    BY_HANDLE_FILE_INFORMATION before, after;
    bool ok = GetFileInformationByHandle(file, &before) != 0;
    const uint64_t size = (uint64_t(before.nFileSizeHigh) << 32) | before.nFileSizeLow;
    // The limit also keeps every length within a DWORD, which the casts for ReadFile here and
    // WriteFile in writeNew rely on. Exactly 1 GiB still passes.
    if (ok && size > (uint64_t(1) << 30)) {
        result.reason = source + " is larger than 1 GiB";
        ok = false;
    }
    if (ok) {
        bytes.resize(static_cast<size_t>(size));
        size_t got = 0;
        DWORD n = 0;
        // ReadFile may return less than asked, so reading goes on from got; n stays 0 at the end
        // of the file, which ends the loop if the file has shrunk.
        while (got < bytes.size() && ReadFile(file, &bytes[got], static_cast<DWORD>(bytes.size() - got), &n, NULL) &&
               n > 0)
            got += n;
        bytes.resize(got);
        ok = GetFileInformationByHandle(file, &after) != 0;
        if (ok && (got != size || after.nFileSizeLow != before.nFileSizeLow ||
                   after.ftLastWriteTime.dwLowDateTime != before.ftLastWriteTime.dwLowDateTime ||
                   after.ftLastWriteTime.dwHighDateTime != before.ftLastWriteTime.dwHighDateTime)) {
            result.reason = source + " changed while it was copied";
            result.changed = true;
            ok = false;
        }
    }
    CloseHandle(file);
    return ok;
}

bool writeNew(const std::string& path, const std::string& bytes, std::string& reason)
{
    // Share mode 0 keeps everyone else out until the handle is closed, so it must be closed before
    // the copy is loaded or deleted.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        reason = lastErrorText("cannot create", path);
        return false;
    }
    DWORD written = 0;
    const bool ok =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, NULL) && written == bytes.size();
    // The reason is taken before CloseHandle and DeleteFileA, which may change the last error.
    if (!ok)
        reason = lastErrorText("cannot write", path);
    CloseHandle(file);
    if (!ok)
        DeleteFileA(path.c_str());
    return ok;
}

}  // namespace

std::string modulePath(void* module)
{
    char path[MAX_PATH * 2];
    const DWORD length = GetModuleFileNameA(static_cast<HMODULE>(module), path, sizeof path);
    // A path too long for the buffer is cut off and the returned length equals the buffer size, so
    // that case gives an empty string instead of a wrong path.
    return length > 0 && length < sizeof path ? std::string(path, length) : std::string();
}

ModuleCopies::~ModuleCopies()
{
    // Files go first because RemoveDirectoryA removes only an empty folder. A copy that is still
    // loaded cannot be deleted, and then the folder stays too.
    for (const Kept& copy : kept)
        DeleteFileA(copy.path.c_str());
    if (!dir.empty())
        RemoveDirectoryA(dir.c_str());
}

std::string ModuleCopies::newCopyPath()
{
    if (dir.empty()) {
        char temp[MAX_PATH + 1];
        const DWORD length = GetTempPathA(sizeof temp, temp);
        if (length == 0 || length > MAX_PATH)
            return "";
        // CreateDirectoryA fails on a name that exists, so a folder left by an earlier process
        // with the same id is passed over, not reused: attempt 0 is taken, attempt 1 is tried. The
        // temporary path already ends in a backslash.
        for (unsigned attempt = 0; dir.empty() && attempt < 100; ++attempt) {
            char name[MAX_PATH + 64];
            snprintf(name, sizeof name, "%stessival-%lu-%u", temp, static_cast<unsigned long>(GetCurrentProcessId()),
                     attempt);
            if (CreateDirectoryA(name, NULL))
                dir = name;
        }
        if (dir.empty())
            return "";
    }
    // The counter never goes back, even when a load fails, so no name is used twice: module-1.dll,
    // then module-2.dll.
    return dir + "\\module-" + std::to_string(++copies) + ".dll";
}

CopyResult ModuleCopies::load(const std::string& source)
{
    CopyResult result;
    std::string bytes;
    if (!readWhole(source, bytes, result))
        return result;
    const std::string copy = newCopyPath();
    if (copy.empty()) {
        result.reason = lastErrorText("cannot make a private folder for", source);
        return result;
    }
    if (!writeNew(copy, bytes, result.reason))
        return result;
    // The DLLs the module needs are searched beside the copy and in the safe places, as at start.
    HMODULE module =
        LoadLibraryExA(copy.c_str(), NULL, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS | LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR);
    if (!module) {
        // Names source, the file the user knows, and not the copy; read before DeleteFileA can
        // change the error.
        result.reason = lastErrorText("cannot load", source);
        DeleteFileA(copy.c_str());
        return result;
    }
    result.module = reinterpret_cast<void*>(module);
    kept.push_back(Kept{result.module, copy});
    return result;
}

bool moduleStillLoaded(const std::string& path)
{
    // GetModuleHandleA adds no reference, so there is nothing to release.
    return GetModuleHandleA(path.c_str()) != NULL;
}

bool ModuleCopies::unload(void* module)
{
    if (!module)
        return true;
    FreeLibrary(static_cast<HMODULE>(module));
    for (size_t i = 0; i < kept.size(); ++i)
        if (kept[i].module == module) {
            // Copied out because erase destroys the entry.
            const std::string path = kept[i].path;
            kept.erase(kept.begin() + static_cast<long>(i));
            // A DLL still loaded cannot be deleted; the folder's removal at exit tries again.
            const bool gone = !moduleStillLoaded(path);
            // The null module marks a file with nothing left to unload. unload returns early on
            // null, so only the destructor meets this entry again.
            if (!DeleteFileA(path.c_str()))
                kept.push_back(Kept{nullptr, path});
            return gone;
        }
    return true;
}
