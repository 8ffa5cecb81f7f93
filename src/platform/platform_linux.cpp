// platform_linux.cpp: module loading and the message box on Linux.
//
// The game module is tessival.so, found by the dynamic loader's own search: LD_LIBRARY_PATH,
// then the host's run path (its own directory), then the system's; never the current
// directory. The message box is a GTK 3 dialog (gtk_dialog.cpp), or standard error without
// GTK or a display.
#include "platform/platform.h"

#include <dlfcn.h>
#include <stdio.h>

#include "platform/gtk_dialog.h"

const char* const moduleFileName = "tessival.so";

namespace {

char lastError[512];

void saveLoaderError()
{
    const char* reason = dlerror();
    snprintf(lastError, sizeof lastError, "%s", reason ? reason : "unknown reason");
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
    GtkCalls gtk;
    showGtkMessage(loadGtk(gtk) ? &gtk : nullptr, caption, text, length);
}
