// platform_linux.cpp: module loading and the message box on Linux.
//
// The game module is tessival.so, found by the dynamic loader's own search: LD_LIBRARY_PATH,
// then the host's run path (its own directory), then the system's; never the current
// directory. The message box is a GTK 3 dialog. GTK is loaded only when there is a message to
// show: linking it would add some seventy libraries and about 10 ms to every start for a
// dialog that most runs never show. Without GTK or a display the text goes to standard error.
#include "platform/platform.h"

#include <dlfcn.h>
#include <stdio.h>

#include <string>

#include <gtk/gtk.h>

#include "platform/utf8.h"

const char* const moduleFileName = "tessival.so";

namespace {

char lastError[512];

void saveLoaderError()
{
    const char* reason = dlerror();
    snprintf(lastError, sizeof lastError, "%s", reason ? reason : "unknown reason");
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

void* loadModule(const char* fileName)
{
    void* module = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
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
