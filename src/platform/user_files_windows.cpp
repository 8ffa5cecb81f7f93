// user_files_windows.cpp: the user's folders and files on Windows, through the wide Win32 API.
//
// The settings file is %APPDATA%\Tessival\tessival.conf; screenshots go to the user's
// Pictures\Tessival, as the shell names that folder. Paths are UTF-8 outside this file and
// UTF-16 inside it, so names outside the ANSI code page work.
#include "platform/user_files.h"

#include <windows.h>
#include <shlobj.h>

#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <string.h>
#include <sys/stat.h>

// Finds the user's folders, and reads, creates, replaces and moves files. Paths pass through wide
// on their way to Windows and come back through utf8, while errorText puts system error codes into
// words. Folder queries answer failure with an empty string; most file operations report through
// their return value, with the explanation in reason. replaceFile relies on createFolders, and
// nothing is remembered between calls.
const char pathSeparator = '\\';

namespace {

// Measures first, then fills. The explicit length keeps a terminator out of the count; empty text
// measures 0 and comes back empty.
std::wstring wide(const std::string& text)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &result[0], length);
    return result;
}

// With -1 Windows counts the terminator too: "abc" measures 4 and is cut to 3 at the end. A length
// of 1 is an empty string, 0 a failed conversion.
std::string utf8(const wchar_t* text)
{
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1)
        return std::string();
    std::string result(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &result[0], length, nullptr, nullptr);
    result.resize(static_cast<size_t>(length - 1));
    return result;
}

std::string knownFolder(REFKNOWNFOLDERID id)
{
    wchar_t* path = nullptr;
    std::string result;
    if (SHGetKnownFolderPath(id, 0, nullptr, &path) == S_OK)
        result = utf8(path);
    // The caller must free the path whether or not the call succeeded; freeing null does nothing.
    CoTaskMemFree(path);
    return result;
}

std::string errorText(DWORD code)
{
    char text[256];
    if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text, sizeof text,
                       nullptr) == 0)
        return "error " + std::to_string(code);
    // The system's text ends with a full stop and a line break.
    size_t length = strlen(text);
    // Trimming from the end turns "Access is denied.\r\n" into "Access is denied", which fits
    // inside a longer message.
    while (length > 0 && strchr("\r\n .", text[length - 1]))
        text[--length] = '\0';
    return text;
}

}  // namespace

std::string homeFolder()
{
    return knownFolder(FOLDERID_Profile);
}

std::string settingsFilePath()
{
    std::string appData;
    // An unset or empty variable falls back to the shell's folder. If that fails too, the result
    // stays empty instead of becoming a path from the drive's root.
    if (!readVariable("APPDATA", appData) || appData.empty())
        appData = knownFolder(FOLDERID_RoamingAppData);
    return appData.empty() ? appData : appData + "\\Tessival\\tessival.conf";
}

std::string defaultScreenshotsFolder()
{
    const std::string pictures = knownFolder(FOLDERID_Pictures);
    return pictures.empty() ? pictures : pictures + "\\Tessival";
}

bool readVariable(const char* name, std::string& value)
{
    const wchar_t* text = _wgetenv(wide(name).c_str());
    if (!text)
        return false;
    value = utf8(text);
    return true;
}

// text holds the whole file on ok and is empty on any other result; reason is set on failed but
// not on missing.
FileRead readWholeFile(const std::string& path, std::string& text, std::string& reason)
{
    text.clear();
    HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
            return FileRead::missing;
        reason = errorText(code);
        return FileRead::failed;
    }
    char buffer[4096];
    DWORD count = 0;
    BOOL ok;
    // A successful read of 0 bytes is the end of the file, so ok tells a normal end from an error.
    while ((ok = ReadFile(file, buffer, sizeof buffer, &count, nullptr)) && count > 0)
        text.append(buffer, count);
    // Taken before CloseHandle, which may overwrite the last error.
    const DWORD code = GetLastError();
    CloseHandle(file);
    if (!ok) {
        text.clear();
        reason = errorText(code);
        return FileRead::failed;
    }
    return FileRead::ok;
}

bool createFolders(const std::string& path, std::string& reason)
{
    // Each folder on the way down, then the folder itself. A drive ("C:") or a share's root
    // cannot be created, so a failure on the way only counts if the folder is missing at the end.
    const std::wstring target = wide(path);
    DWORD lastError = ERROR_PATH_NOT_FOUND;
    // For "C:\a\b" the parts are "C:", "C:\a" and "C:\a\b". Starting at 1 keeps a leading slash
    // from giving an empty part; npos makes the last part the whole path.
    for (size_t slash = target.find_first_of(L"\\/", 1);; slash = target.find_first_of(L"\\/", slash + 1)) {
        const std::wstring part = target.substr(0, slash);
        if (GetFileAttributesW(part.c_str()) == INVALID_FILE_ATTRIBUTES && !CreateDirectoryW(part.c_str(), nullptr))
            lastError = GetLastError();
        if (slash == std::wstring::npos)
            break;
    }
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        reason = path + ": " + errorText(lastError);
        return false;
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        reason = path + ": not a folder";
        return false;
    }
    return true;
}

FileCreate createFileExclusively(const std::string& path, FILE*& file, std::string& reason)
{
    file = nullptr;
    // _O_EXCL with _O_CREAT makes the existence check and the creation one step, so an existing
    // file is not opened or truncated.
    const int fd = _wopen(wide(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        if (errno == EEXIST)
            return FileCreate::exists;
        reason = strerror(errno);
        return FileCreate::failed;
    }
    file = _fdopen(fd, "wb");
    if (!file) {
        reason = strerror(errno);
        // The descriptor is still ours when _fdopen fails, and the file must be closed before it
        // can be deleted.
        _close(fd);
        _wunlink(wide(path).c_str());
        return FileCreate::failed;
    }
    return FileCreate::created;
}

void removeFile(const std::string& path)
{
    DeleteFileW(wide(path).c_str());
}

std::string windowStateFilePath()
{
    std::string localAppData;
    if (!readVariable("LOCALAPPDATA", localAppData) || localAppData.empty())
        localAppData = knownFolder(FOLDERID_LocalAppData);
    return localAppData.empty() ? localAppData : localAppData + "\\tessival\\window";
}

bool replaceFile(const std::string& path, const std::string& text, std::string& reason)
{
    const size_t slash = path.find_last_of("\\/");
    if (slash != std::string::npos && slash > 0 && !createFolders(path.substr(0, slash), reason))
        return false;
    const std::wstring target = wide(path);
    // Writing beside the target keeps the final move within one folder, and the old file stays
    // whole until then. CREATE_ALWAYS overwrites a leftover from an interrupted run.
    const std::wstring temporary = target + L".new";
    HANDLE file =
        CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        reason = path + ": " + errorText(GetLastError());
        return false;
    }
    DWORD written = 0;
    // The contents reach the disk before the name does.
    const bool ok = WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr) && written == text.size() &&
                    FlushFileBuffers(file);
    const DWORD code = GetLastError();
    CloseHandle(file);
    // The handle was opened without sharing, so the move has to wait for CloseHandle. A failed
    // write skips the move and reports the code saved above.
    if (!ok || !MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        reason = path + ": " + errorText(ok ? GetLastError() : code);
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

std::string absolutePath(const std::string& path)
{
    const std::wstring relative = wide(path);
    // With no buffer the call returns the size needed, terminator included; utf8 later stops at
    // that terminator.
    const DWORD length = GetFullPathNameW(relative.c_str(), 0, nullptr, nullptr);
    if (length == 0)
        return path;
    std::wstring full(length, L'\0');
    if (GetFullPathNameW(relative.c_str(), length, &full[0], nullptr) == 0)
        return path;
    return utf8(full.c_str());
}

FILE* openFileForWriting(const std::string& path, std::string& reason)
{
    FILE* file = _wfopen(wide(path).c_str(), L"wb");
    if (!file)
        reason = strerror(errno);
    return file;
}

bool moveFileOver(const std::string& from, const std::string& to, std::string& reason)
{
    // Without MOVEFILE_COPY_ALLOWED, a file's move to another volume fails instead of becoming a
    // copy.
    if (MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    reason = "cannot replace it (Windows error " + std::to_string(GetLastError()) + ")";
    return false;
}

bool isAbsolutePath(const std::string& path)
{
    // "C:\..." or "C:/..." with its drive, or a share's "\\server\...". "\dir" depends on the
    // current drive and "C:dir" on that drive's current folder, so neither is.
    const bool drive = path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
                       path[1] == ':' && (path[2] == '\\' || path[2] == '/');
    // Either slash counts in either place, so "//server/dir" passes too.
    const bool share = path.size() >= 2 && (path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/');
    return drive || share;
}
