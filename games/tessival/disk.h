// disk.h: the few file operations the game needs, one implementation per operating system
// (disk_posix.cpp, disk_windows.cpp): where its state file lives, reading a small file, and
// replacing a file's whole content so that a crash leaves either the old or the new one.
// Knows nothing of what the files hold; reading them is plain standard C (saved.cpp).
#ifndef TESSIVAL_GAME_DISK_H
#define TESSIVAL_GAME_DISK_H

#include <string>

// Looks up an environment variable: null when it is not set.
using EnvLookup = const char* (*)(const char* name);

// The state file's path from the environment: $XDG_DATA_HOME/tessival/state, else
// $HOME/.local/share/tessival/state; on Windows %APPDATA%\Tessival\state. Empty when the
// environment gives no place for it.
std::string statePath(EnvLookup env);

// Writes text to a new file in the same folder, flushes it to the disk and renames it over
// path; the folder and its parents are made first when missing. false with error on failure,
// and then nothing is left behind and any old file at path is unchanged.
bool replaceFile(const std::string& path, const std::string& text, std::string& error);

#endif
