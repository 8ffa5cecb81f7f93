// disk_windows.cpp: the game's file operations on Windows: the roaming application data
// folder, and replacing a file through a flushed temporary file and MoveFileEx.
#include <windows.h>

#include <io.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "disk.h"

namespace {

// Turns a request to save into a write beside the target followed by a move over it, so path
// itself is not opened for writing. replaceFile has makeFolders prepare the folder, then writes,
// flushes and closes the temporary file, and tries the move only when all of that succeeded.
// Failures come back as text in error, worded from errno after C library calls and by systemReason
// after Windows calls.
std::string systemReason(DWORD code) {
    char text[256] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                        text, sizeof text, nullptr);
    std::string reason(text, length);
    // System messages usually end in a full stop and a line break, which would spoil the one-line
    // error the callers build.
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.')) {
        reason.pop_back();
    }
    // With no message text for the code, length is 0 and the number stands in: "error 12345".
    return reason.empty() ? "error " + std::to_string(code) : reason;
}

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

bool makeFolders(const std::string& folder, std::string& error) {
    // From the first separator after the drive or share; a bare drive needs no making.
    for (size_t end = 1; end <= folder.size(); ++end) {
        if (end != folder.size() && !isSeparator(folder[end])) {
            continue;
        }
        // C:\Data\game gives C:, C:\Data and C:\Data\game in turn, so a parent exists before its
        // child is made.
        const std::string part = folder.substr(0, end);
        if (part.back() == ':' || part.size() <= 2) {
            continue;
        }
        const DWORD attributes = GetFileAttributesA(part.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
                error = part + " is not a folder";
                return false;
            }
        } else if (!CreateDirectoryA(part.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
            error = "cannot make " + part + ": " + systemReason(GetLastError());
            return false;
        }
    }
    return true;
}

}  // namespace

std::string statePath(EnvLookup env) {
    const char* appData = env("APPDATA");
    if (appData && appData[0] != '\0') {
        return std::string(appData) + "\\Tessival\\state";
    }
    return "";
}

bool replaceFile(const std::string& path, const std::string& text, std::string& error) {
    // For C:\Data\state cut stops at 8, just past the last separator, and folder becomes C:\Data.
    size_t cut = path.size();
    while (cut > 0 && !isSeparator(path[cut - 1])) {
        --cut;
    }
    const std::string folder = cut > 1 ? path.substr(0, cut - 1) : ".";
    if (!makeFolders(folder, error)) {
        return false;
    }
    // The same folder means the same volume, so the move is a rename. Mode "wb" empties a file
    // left from an earlier run.
    const std::string temporary = path + ".new";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        error = "cannot make " + temporary + ": " + std::strerror(errno);
        return false;
    }
    // fflush must come before _commit: it hands the C library's buffer to Windows, and _commit
    // sends that on to the disk.
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0 &&
              _commit(_fileno(file)) == 0;
    // Closed after a failed write too, because Windows will not move or delete the file while it
    // is open here.
    if (std::fclose(file) != 0) {
        ok = false;
    }
    if (!ok) {
        error = "cannot write " + temporary + ": " + std::strerror(errno);
    } else if (!MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ok = false;
        error = "cannot replace " + path + ": " + systemReason(GetLastError());
    }
    if (!ok) {
        DeleteFileA(temporary.c_str());
    }
    return ok;
}
