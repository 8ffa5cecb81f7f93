// platform_linux.cpp: module loading, the start-up environment and the message box on Linux.
//
// The game module is tessival.so, found in the dynamic loader's own order: LD_LIBRARY_PATH,
// then the host's run path (its own directory), then the system's; never the current
// directory. Each candidate file is checked before the loader maps it. The message box is a
// GTK 3 dialog (gtk_dialog.cpp), its text on standard error as well (there alone without GTK
// or a display).
#include "platform/platform.h"

#include <dlfcn.h>
#include <link.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/display_name.h"
#include "platform/elf_check.h"
#include "platform/gtk_dialog.h"
#include "platform/module_lookup.h"

const char* const moduleFileName = "tessival.so";

namespace {

char lastError[2048];

void saveLoaderError()
{
    const char* reason = dlerror();
    snprintf(lastError, sizeof lastError, "%s", reason ? reason : "unknown reason");
}

// The directories the loader would search for a library the host opens by bare name, in its
// order, as the loader itself reports them: LD_LIBRARY_PATH, the run path, the system's.
// (Libraries found only through ld.so.cache are not listed; the loader still finds those.)
std::vector<std::string> loaderSearchPath()
{
    std::vector<std::string> dirs;
    void* host = dlopen(nullptr, RTLD_NOW);
    Dl_serinfo size;
    if (!host || dlinfo(host, RTLD_DI_SERINFOSIZE, &size) != 0)
        return dirs;
    std::vector<unsigned char> storage(size.dls_size);
    Dl_serinfo* info = reinterpret_cast<Dl_serinfo*>(storage.data());
    *info = size;
    if (dlinfo(host, RTLD_DI_SERINFO, info) == 0)
        for (unsigned i = 0; i < info->dls_cnt; ++i)
            if (info->dls_serpath[i].dls_name[0] == '/')
                dirs.push_back(info->dls_serpath[i].dls_name);
    dlclose(host);
    return dirs;
}

// The file the loader would map for fileName, when it is whole; empty when none was found,
// which leaves the search and its reason to the loader. False, with lastError set, when the
// first one the loader would take is damaged.
bool findWholeModule(const char* fileName, std::string& found)
{
    for (std::string dir : loaderSearchPath()) {
        if (dir.back() != '/')
            dir += '/';
        const std::string path = dir + fileName;
        const ElfCheck check = checkElfFile(path.c_str());
        switch (check.verdict) {
        case ElfVerdict::Missing:
        case ElfVerdict::Foreign:  // the loader passes over it too, and names it if nothing else
            continue;
        case ElfVerdict::Damaged:
            snprintf(lastError, sizeof lastError, "%s: %s", path.c_str(), check.reason.c_str());
            return false;
        case ElfVerdict::Loadable: found = path; return true;
        }
    }
    return true;
}

// Adds the folders the module was looked for in to lastError, as far as it has room.
void appendSearchedFolders()
{
    std::string folders;
    for (const std::string& dir : loaderSearchPath())
        folders += (folders.empty() ? "" : ", ") + dir;
    const std::string text = "; looked in " + (folders.empty() ? std::string("no folder") : folders) +
                             " and the loader's cache of the system's libraries";
    const size_t used = strlen(lastError);
    snprintf(lastError + used, sizeof lastError - used, "%s", text.c_str());
}

}  // namespace

// The loader reads LD_LIBRARY_PATH once, when the process starts; setting it later changes
// nothing. Resolving every library in the host instead would have to copy the loader's whole
// order (run paths, the cache, the system directories) and would still leave the module's own
// dependencies to the loader's unsafe search. So the host starts itself again, once, with the
// cleaned value: the loader's order, the run path and LD_PRELOAD (sdl12-compat, libasan) all
// stay as they are. The second start finds nothing to clean, so it never repeats.
bool secureModuleSearch(char** argv)
{
    const char* value = getenv("LD_LIBRARY_PATH");
    if (!value)
        return true;
    const std::string original = value;
    const std::string clean = cleanLibraryPath(original);
    if (clean == original)
        return true;
    // Only a value that really changed is passed on, or the second start would start again.
    const int changed = clean.empty() ? unsetenv("LD_LIBRARY_PATH") : setenv("LD_LIBRARY_PATH", clean.c_str(), 1);
    if (changed == 0)
        execv("/proc/self/exe", argv);
    snprintf(lastError, sizeof lastError, "cannot start again without the current directory in LD_LIBRARY_PATH=%s: %s",
             original.c_str(), strerror(errno));
    return false;
}

void* loadModule(const char* fileName)
{
    // The checked file itself is opened, so that the check and the load see the same one.
    std::string path;
    if (!findWholeModule(fileName, path))
        return nullptr;
    void* module = dlopen(path.empty() ? fileName : path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        saveLoaderError();
        // Found nowhere: the loader's reason says only that, so the folders are named.
        if (path.empty())
            appendSearchedFolders();
    }
    return module;
}

void* findSymbol(void* module, const char* name)
{
    dlerror();
    void* symbol = dlsym(module, name);
    if (!symbol)
        saveLoaderError();
    return symbol;
}

void unloadModule(void* module)
{
    dlclose(module);
}

const char* moduleError()
{
    return lastError;
}

// Classic SDL 1.2 takes one driver name; SDL 2 a list. Without the limit classic SDL falls back
// to its text-mode drivers (escape codes in the terminal, or exit(1) inside ncurses with TERM
// unset) and SDL 2 to an offscreen one that plays with no window at all.
const char* windowSystemDrivers(bool sdl2)
{
    return sdl2 ? "x11,wayland" : "x11";
}

std::string missingWindowSystem(bool sdl2)
{
    return missingDisplay(getenv("DISPLAY"), getenv("WAYLAND_DISPLAY"), sdl2);
}

void setEnvironment(const char* name, const char* value)
{
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

void showMessageBox(const char* caption, const char* text, size_t length)
{
    GtkCalls gtk;
    showGtkMessage(loadGtk(gtk) ? &gtk : nullptr, caption, text, length);
}

std::string moduleFilePath(void* module)
{
    struct link_map* map = nullptr;
    if (dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name)
        return "";
    return map->l_name;
}
