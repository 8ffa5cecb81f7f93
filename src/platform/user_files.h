// user_files.h: the user's folders and files, as the host's settings and screenshots need them.
//
// Where the settings file, the screenshots folder and the host's state file are on this
// system, environment variables as UTF-8, reading a whole file, creating folders, creating a
// file that must not exist yet and replacing one whole. Paths are UTF-8 on every system. One file per system implements
// this: user_files_linux.cpp, user_files_windows.cpp.
#ifndef TESSIVAL_USER_FILES_H
#define TESSIVAL_USER_FILES_H

#include <stdio.h>

#include <string>

// The settings file's full path; empty when the system names no place for it.
std::string settingsFilePath();
// The screenshots folder used when the settings name none: Tessival in the desktop's Pictures
// folder; empty when there is no such place.
std::string defaultScreenshotsFolder();
// The user's home folder, for a leading "~" in a folder the settings name; empty when unknown.
std::string homeFolder();

// False when the variable is not set.
bool readVariable(const char* name, std::string& value);

enum class FileRead { ok, missing, failed };
// On failed, reason says why.
FileRead readWholeFile(const std::string& path, std::string& text, std::string& reason);

// Creates the folder and the folders above it that are missing; true when it exists afterwards.
bool createFolders(const std::string& path, std::string& reason);

enum class FileCreate { created, exists, failed };
// Opens a new file for writing in binary; never opens one that already exists.
FileCreate createFileExclusively(const std::string& path, FILE*& file, std::string& reason);

// Opens a file for writing in binary, emptying one that exists; null with reason when it cannot.
FILE* openFileForWriting(const std::string& path, std::string& reason);

// Puts the file from in the place of to in one step, replacing a file there.
bool moveFileOver(const std::string& from, const std::string& to, std::string& reason);

// Removes a file; quiet when it cannot.
void removeFile(const std::string& path);

// The host's own record of its window between runs; empty when the system names no place.
std::string windowStateFilePath();
// Puts text into the file whole or not at all: written to a new file beside it, flushed to
// the disk, then renamed over it, so a crash leaves the old file or the new one. Creates the
// folders on the way. On false, reason says why and the old file is as it was.
bool replaceFile(const std::string& path, const std::string& text, std::string& reason);

// The path from the current folder when it is relative; unchanged when it is absolute.
std::string absolutePath(const std::string& path);
// Whether the path names the same place wherever the program was started from.
bool isAbsolutePath(const std::string& path);

// The separator between a folder and a name in a path on this system.
extern const char pathSeparator;

#endif
