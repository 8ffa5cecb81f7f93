// file_watch_windows.cpp: the module file's watch on Windows, with FindFirstChangeNotification
// on its folder (which reports changes to any file there, so every report is only a reason to
// look).
#include "platform/file_watch.h"

#include <windows.h>

FileObservation observeFile(const std::string& path)
{
    FileObservation seen;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return seen;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        seen.kind = FileObservation::directory;
    else if (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE)
        seen.kind = FileObservation::other;
    else
        seen.kind = FileObservation::regular;
    seen.size = (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    // 100 ns units since 1601: only equality matters here.
    seen.modifiedNs =
        int64_t((uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime) * 100;
    if (seen.kind != FileObservation::regular)
        return seen;
    // Opened as a reader would open it, sharing everything, so a build writing it is not stopped.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return seen;
    seen.readable = true;
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileInformationByHandle(file, &info))
        seen.fileId = (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    CloseHandle(file);
    return seen;
}

FileWatch::FileWatch(const std::string& path) : filePath(path)
{
    const size_t slash = path.find_last_of("\\/");
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    HANDLE change = FindFirstChangeNotificationA(folder.c_str(), FALSE,
                                                 FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                                                     FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE |
                                                     FILE_NOTIFY_CHANGE_ATTRIBUTES);
    if (change != INVALID_HANDLE_VALUE)
        handle = reinterpret_cast<intptr_t>(change);
}

FileWatch::~FileWatch()
{
    if (handle != -1)
        FindCloseChangeNotification(reinterpret_cast<HANDLE>(handle));
}

bool FileWatch::notified()
{
    if (handle == -1)
        return false;
    HANDLE change = reinterpret_cast<HANDLE>(handle);
    if (WaitForSingleObject(change, 0) != WAIT_OBJECT_0)
        return false;
    FindNextChangeNotification(change);
    return true;
}
