// platform_windows.cpp: the platform layer on Windows, straight onto the Win32 API.
//
// Loads the game module with the system loader, limited to safe search places, and shows the
// error box with MessageBoxA. It does not repair the text's encoding: MessageBoxA reads it in
// the system's ANSI code page, as Windows programs of this kind always have.
#include "platform/platform.h"

#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "platform/loader_reason.h"

const char* const moduleFileName = "tessival.dll";

namespace {

// The code of the last failed load or lookup, kept at once: any later call may overwrite
// GetLastError before moduleError is asked.
DWORD lastModuleError = ERROR_SUCCESS;
// Where a module that was found nowhere was looked for; empty after any other failure.
std::string searchedFolders;
std::string moduleErrorText;

// The folder of tessival.exe, the first place the module is looked for.
std::string programFolder()
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(NULL, path, sizeof path);
    if (length == 0 || length == sizeof path)
        return "the folder of tessival.exe";
    const std::string program(path, length);
    return program.substr(0, program.find_last_of("\\/"));
}

}  // namespace

// The system loader is told where to search at each load (below); nothing to do before.
bool secureModuleSearch(char**)
{
    return true;
}

void* loadModule(const char* fileName)
{
    // LoadLibraryA's standard order also searches the current directory, so a tessival.dll
    // planted wherever the player happens to start the program would run as the game when the
    // program's own folder has none. LOAD_LIBRARY_SEARCH_DEFAULT_DIRS searches the program's
    // folder, System32 and folders added with AddDllDirectory, and never the current one; it
    // also keeps PATH out. Chosen over SetDllDirectoryA(""), which changes the search for the
    // whole process and still walks PATH.
    HMODULE module = LoadLibraryExA(fileName, NULL, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    if (module == NULL) {
        lastModuleError = GetLastError();
        searchedFolders = lastModuleError == ERROR_MOD_NOT_FOUND
                              ? "; looked in " + programFolder() + " and the system folders"
                              : std::string();
    }
    return reinterpret_cast<void*>(module);
}

void* findSymbol(void* module, const char* name)
{
    FARPROC symbol = GetProcAddress(static_cast<HMODULE>(module), name);
    if (symbol == NULL) {
        lastModuleError = GetLastError();
        searchedFolders.clear();
    }
    // GetProcAddress hands every export back as FARPROC; the caller casts to the real type.
    return reinterpret_cast<void*>(symbol);
}

void unloadModule(void* module)
{
    FreeLibrary(static_cast<HMODULE>(module));
}

const char* moduleError()
{
    char reason[512] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, lastModuleError, 0, reason,
                   sizeof reason, NULL);
    moduleErrorText = loaderReason(reason, lastModuleError) + searchedFolders;
    return moduleErrorText.c_str();
}

// SDL's default Windows driver is the window system; there is nothing else to keep it from.
const char* windowSystemDrivers(bool)
{
    return NULL;
}

std::string missingWindowSystem(bool)
{
    return std::string();
}

void setEnvironment(const char* name, const char* value)
{
    // The C runtime's _putenv copies its argument; "NAME=" removes the variable.
    _putenv((std::string(name) + "=" + (value ? value : "")).c_str());
}

void showMessageBox(const char* caption, const char* text, size_t length)
{
    // The game's text need not end in a NUL within its buffer; MessageBoxA needs one.
    const std::string message(text, length);
    // On the console too, for a player who started the program from one.
    fprintf(stderr, "%s: %s\n", caption, message.c_str());
    fflush(stderr);
    MessageBoxA(NULL, message.c_str(), caption, MB_ICONERROR | MB_OK);
}

std::string moduleFilePath(void* module)
{
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(static_cast<HMODULE>(module), &path[0], static_cast<DWORD>(path.size()));
    if (length == 0 || length >= path.size())
        return "";
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, path.c_str(), static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, path.c_str(), static_cast<int>(length), &text[0], bytes, nullptr, nullptr);
    return text;
}
