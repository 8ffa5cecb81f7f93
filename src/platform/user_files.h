// user_files.h: the user's folders and files, as the host's settings and screenshots need them.
//
// Where the settings file and the screenshots folder are on this system, environment
// variables as UTF-8, reading a whole file, creating folders and creating a file that must not
// exist yet. Paths are UTF-8 on every system. One file per system implements this:
// user_files_linux.cpp, user_files_windows.cpp.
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

// Removes a file; quiet when it cannot.
void removeFile(const std::string& path);

// The path from the current folder when it is relative; unchanged when it is absolute.
std::string absolutePath(const std::string& path);
// Whether the path names the same place wherever the program was started from.
bool isAbsolutePath(const std::string& path);

// The separator between a folder and a name in a path on this system.
extern const char pathSeparator;

#endif
