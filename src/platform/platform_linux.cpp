// platform_linux.cpp: module loading, the start-up environment and the message box on Linux.
//
// The game module is tessival.so, found in the dynamic loader's own order: LD_LIBRARY_PATH,
// then the host's run path (its own directory), then the system's; never the current
// directory. Each candidate file is checked before the loader maps it. The message box is a GTK 3 dialog. GTK is loaded only when there is a message to
// show: linking it would add some seventy libraries and about 10 ms to every start for a
// dialog that most runs never show. Without GTK or a display the text goes to standard error.
#include "platform/platform.h"

#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "platform/elf_check.h"
#include "platform/module_lookup.h"
#include "platform/utf8.h"

const char* const moduleFileName = "tessival.so";

namespace {

char lastError[512];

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
        case ElfVerdict::Loadable:
            found = path;
            return true;
        }
    }
    return true;
}

// The few GTK entry points the dialog needs, looked up at run time; the types come from
// GTK's own header so a mismatch fails to compile.
struct Gtk {
    decltype(&gtk_init_check) initCheck;
    decltype(&gtk_message_dialog_new) messageDialogNew;
    decltype(&gtk_window_set_title) windowSetTitle;
    decltype(&gtk_dialog_run) dialogRun;
    decltype(&gtk_widget_destroy) widgetDestroy;
    decltype(&gtk_events_pending) eventsPending;
    decltype(&gtk_main_iteration) mainIteration;
};

template <typename Fn>
bool lookUp(void* library, const char* name, Fn& fn)
{
    fn = reinterpret_cast<Fn>(dlsym(library, name));
    return fn != nullptr;
}

bool loadGtk(Gtk& gtk)
{
    void* library = dlopen("libgtk-3.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return false;
    // GTK is never unloaded: its libraries register exit handlers of their own.
    return lookUp(library, "gtk_init_check", gtk.initCheck) &&
           lookUp(library, "gtk_message_dialog_new", gtk.messageDialogNew) &&
           lookUp(library, "gtk_window_set_title", gtk.windowSetTitle) &&
           lookUp(library, "gtk_dialog_run", gtk.dialogRun) &&
           lookUp(library, "gtk_widget_destroy", gtk.widgetDestroy) &&
           lookUp(library, "gtk_events_pending", gtk.eventsPending) &&
           lookUp(library, "gtk_main_iteration", gtk.mainIteration);
}

} // namespace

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
    const int changed = clean.empty() ? unsetenv("LD_LIBRARY_PATH")
                                      : setenv("LD_LIBRARY_PATH", clean.c_str(), 1);
    if (changed == 0)
        execv("/proc/self/exe", argv);
    snprintf(lastError, sizeof lastError,
             "cannot start again without the current directory in LD_LIBRARY_PATH=%s: %s",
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
    if (!module)
        saveLoaderError();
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

void setEnvironment(const char* name, const char* value)
{
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

void showMessageBox(const char* caption, const char* text, size_t length)
{
    // GTK takes UTF-8 only; a message in another encoding still shows, marked where it was not.
    const std::string message = validUtf8(text, length);
    Gtk gtk;
    if (!loadGtk(gtk) || !gtk.initCheck(nullptr, nullptr)) {
        fprintf(stderr, "%s: %s\n", caption, message.c_str());
        return;
    }
    // "%s" keeps the text plain: GTK would read markup or format directives in it otherwise.
    GtkWidget* dialog = gtk.messageDialogNew(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                             GTK_BUTTONS_OK, "%s", message.c_str());
    // Plain casts: GTK's checked-cast macros call into GObject, which is not linked.
    gtk.windowSetTitle(reinterpret_cast<GtkWindow*>(dialog), caption);
    gtk.dialogRun(reinterpret_cast<GtkDialog*>(dialog));
    gtk.widgetDestroy(dialog);
    // Let GTK take the window off the screen before the process goes on to end.
    while (gtk.eventsPending())
        gtk.mainIteration();
}
