// platform_web.cpp: module loading, the message box and the page's services in a browser.
//
// The game module is tessival.so in the page's file system (the host's build puts it at the
// top, beside the host): looked up in the absolute folders of LD_LIBRARY_PATH, as the page's
// environment gives them, in their order, then at the top. The first file found is checked to
// be a side module before the loader gets it, unless the page compiled it while loading.
// The message box is text in the page; every call into the page goes through Module
// (web/host.js), so that a page can change what it shows without the host.
#include "platform/platform.h"
#include "platform/web.h"

#include <dlfcn.h>
#include <emscripten.h>
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/wasm_check.h"

const char* const moduleFileName = "tessival.so";

namespace {

char lastError[512];
// The module loaded last and its file: the host loads one.
void* loadedModule = nullptr;
std::string loadedPath;

// The folders to look in, in their order; each ends with '/'.
std::vector<std::string> moduleFolders()
{
    std::vector<std::string> folders;
    if (const char* value = getenv("LD_LIBRARY_PATH")) {
        const std::string list = value;
        size_t start = 0;
        while (start <= list.size()) {
            size_t end = list.find(':', start);
            if (end == std::string::npos)
                end = list.size();
            std::string folder = list.substr(start, end - start);
            // Empty and relative elements would mean the current folder: never searched.
            if (!folder.empty() && folder[0] == '/') {
                if (folder.back() != '/')
                    folder += '/';
                folders.push_back(folder);
            }
            start = end + 1;
        }
    }
    folders.push_back("/");
    return folders;
}

// clang-format off
// Files the page preloads are compiled while the page loads (as side modules, or the page
// would not have started), and the file itself is left empty.
EM_JS(int, pagePreloadedModule, (const char* path), {
    return Module["preloadedWasm"] && Module["preloadedWasm"][UTF8ToString(path)] ? 1 : 0;
});
// clang-format on

// Empty when the file at path is a side module; otherwise what is wrong with it.
std::string checkModuleFile(const std::string& path)
{
    if (pagePreloadedModule(path.c_str()))
        return "";
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return strerror(errno);
    uint8_t head[64];
    const size_t got = fread(head, 1, sizeof head, file);
    fclose(file);
    return sideModuleProblem(head, got);
}

// clang-format off
EM_JS(void, pageShowMessage, (const char* caption, const char* text, size_t length), {
    const message = UTF8ToString(text, length);
    console.error(UTF8ToString(caption) + ": " + message);
    if (Module["tessivalShowMessage"])
        Module["tessivalShowMessage"](UTF8ToString(caption), message);
});

EM_JS(int, pageCanvasWidth, (), {
    return Module["canvas"] ? Math.floor(Module["canvas"].clientWidth) : 0;
});

EM_JS(int, pageCanvasHeight, (), {
    return Module["canvas"] ? Math.floor(Module["canvas"].clientHeight) : 0;
});

// The window's context once SDL has made one; before that, whether the browser gives one at
// all, on a canvas of its own.
EM_JS(int, pageHasWebGl, (), {
    const context = Module["ctx"];
    if (context)
        return context.isContextLost && context.isContextLost() ? 0 : 1;
    const probe = document.createElement("canvas");
    return probe.getContext("webgl") || probe.getContext("experimental-webgl") ? 1 : 0;
});

EM_JS(void, pageToggleFullscreen, (), {
    if (Module["tessivalToggleFullscreen"])
        Module["tessivalToggleFullscreen"]();
});

EM_JS(void, pageDownload, (const char* path), {
    Module["tessivalDownload"](UTF8ToString(path));
});

// clang-format on

}  // namespace

bool secureModuleSearch(char**)
{
    // The page's file system holds only what the page put there: no current folder to avoid.
    return true;
}

void* loadModule(const char* fileName)
{
    for (const std::string& folder : moduleFolders()) {
        const std::string path = folder + fileName;
        struct stat status;
        if (stat(path.c_str(), &status) != 0)
            continue;
        const std::string problem = checkModuleFile(path);
        if (!problem.empty()) {
            snprintf(lastError, sizeof lastError, "%s: %s", path.c_str(), problem.c_str());
            return nullptr;
        }
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* reason = dlerror();
            snprintf(lastError, sizeof lastError, "%s: %s", path.c_str(), reason ? reason : "unknown reason");
            return nullptr;
        }
        loadedModule = module;
        loadedPath = path;
        return module;
    }
    std::string searched;
    for (const std::string& folder : moduleFolders())
        searched += (searched.empty() ? "" : ", ") + folder;
    snprintf(lastError, sizeof lastError, "no %s in the page's files (looked in %s)", fileName, searched.c_str());
    return nullptr;
}

void* findSymbol(void* module, const char* name)
{
    dlerror();
    void* symbol = dlsym(module, name);
    if (!symbol) {
        const char* reason = dlerror();
        snprintf(lastError, sizeof lastError, "%s", reason ? reason : "unknown reason");
    }
    return symbol;
}

void unloadModule(void* module)
{
    if (module == loadedModule) {
        loadedModule = nullptr;
        loadedPath.clear();
    }
    dlclose(module);
}

std::string moduleFilePath(void* module)
{
    return module && module == loadedModule ? loadedPath : std::string();
}

const char* moduleError()
{
    return lastError;
}

const char* windowSystemDrivers(bool)
{
    // Emscripten's SDL has one video driver, the page's canvas.
    return nullptr;
}

std::string missingWindowSystem(bool)
{
    // The page's canvas is always there; no display is named.
    return std::string();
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
    pageShowMessage(caption, text, length);
}

void pageCanvasSize(int& width, int& height)
{
    width = pageCanvasWidth();
    height = pageCanvasHeight();
}

std::string webGlProblem()
{
    if (pageHasWebGl())
        return "";
    return "this browser gives the page no WebGL, which the picture needs: turn on hardware acceleration "
           "or WebGL in the browser's settings, or try another browser";
}

void togglePageFullscreen()
{
    pageToggleFullscreen();
}

void offerDownload(const std::string& path)
{
    if (!path.empty())
        pageDownload(path.c_str());
}
