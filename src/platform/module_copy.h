// module_copy.h: the game module loaded from private copies, for a host that reloads it.
//
// The file a build writes is never the one the loader maps: each load copies it, under a
// name not used before, into a folder of the host's own (mode 0700, made on first use), and
// loads the copy with the checks of the start-up load. So the build may overwrite or replace
// the file at any time, the loader never maps a file that is being written, a module the
// loader cannot really unload (thread-local destructors, unique symbols) never hands back its
// old code for the new file's name, and on Windows the DLL itself is never locked.
// One file per system: module_copy_linux.cpp, module_copy_windows.cpp.
#ifndef TESSIVAL_MODULE_COPY_H
#define TESSIVAL_MODULE_COPY_H

#include <string>
#include <vector>

// The file the system loader took for a loaded module, as an absolute path; empty when it
// cannot tell.
std::string modulePath(void* module);
// Whether the module loaded from path is still in memory, after its unload: the loader keeps
// a library that has unique symbols (g++ without -fno-gnu-unique) or thread-local
// destructors, whatever the caller says.
bool moduleStillLoaded(const std::string& path);

struct CopyResult {
    void* module = nullptr;  // the loaded copy, or null
    std::string reason;      // why there is none
    bool changed = false;    // the file changed while it was read: worth another try later
};

class ModuleCopies {
public:
    ModuleCopies() = default;
    // Removes the folder and whatever copy is still in it; unloads nothing.
    ~ModuleCopies();
    ModuleCopies(const ModuleCopies&) = delete;
    ModuleCopies& operator=(const ModuleCopies&) = delete;

    // Copies the file at source and loads the copy.
    CopyResult load(const std::string& source);
    // Unloads a module load() gave, and removes its copy where the system still needed it.
    // False when the system kept it in memory all the same.
    bool unload(void* module);
    // The folder, once made; empty before.
    const std::string& folder() const { return dir; }

private:
    std::string newCopyPath();

    std::string dir;
    unsigned copies = 0;
    struct Kept {
        void* module;
        std::string path;
    };
    std::vector<Kept> kept;  // the loaded copies (on Windows their files, to remove at unload)
};

#endif
