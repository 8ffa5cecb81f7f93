// file_watch.h: one file watched for changes, for a host that reloads its module.
//
// The system's change notification, where it has one, only says that something happened to
// the file or its folder; what the file looks like is always read again with observe(), and
// host/change_detector.h decides what counts. Without a notification (a folder that cannot
// be watched, a system without one) the host still looks every 250 ms. One file per system:
// file_watch_linux.cpp (inotify on the file's folder, so that a file replaced by rename or
// deleted and made again is still followed), file_watch_windows.cpp
// (FindFirstChangeNotification on its folder).
#ifndef TESSIVAL_FILE_WATCH_H
#define TESSIVAL_FILE_WATCH_H

#include <stdint.h>

#include <string>

// What one look at the file found. Two looks are the same change when every field is equal.
struct FileObservation {
    enum Kind : uint8_t { absent, regular, directory, other };
    Kind kind = absent;
    bool readable = false;  // this process may open it for reading
    uint64_t size = 0;
    int64_t modifiedNs = 0;  // the last modification, in the system's own clock
    uint64_t fileId = 0;     // inode on Linux, file index on Windows: a file replaced by rename differs
};

// Looks at the file at path now (a symbolic link is followed).
FileObservation observeFile(const std::string& path);

class FileWatch {
public:
    // Starts watching path; a watch the system refuses leaves only the looks.
    explicit FileWatch(const std::string& path);
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // Whether the system reported anything about the file since the last call; never waits.
    bool notified();
    const std::string& path() const { return filePath; }

private:
    std::string filePath;
    std::string fileName;  // the last element of filePath
    intptr_t handle = -1;  // the inotify descriptor, or the notification's HANDLE
    int watch = -1;
};

#endif
