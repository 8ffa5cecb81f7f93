// private_home.cpp: linked into every unit test, so none reads or writes the real user's files.
//
// Before any test runs, HOME and the XDG folders point into a fresh temporary folder, and
// the developer's own TESSIVAL_* variables are removed; the folder goes when the test ends.
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace {

struct PrivateHome {
    std::string dir;

    PrivateHome()
    {
        char pattern[] = "/tmp/tessival-unit-XXXXXX";
        if (!mkdtemp(pattern)) {
            perror("private_home: mkdtemp");
            abort();
        }
        dir = pattern;
        setenv("HOME", (dir + "/home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (dir + "/data").c_str(), 1);
        setenv("XDG_STATE_HOME", (dir + "/state").c_str(), 1);
        for (const char* name : {"TESSIVAL_SCALE", "TESSIVAL_FILTER", "TESSIVAL_FULLSCREEN", "TESSIVAL_SCREENSHOTS",
                                 "TESSIVAL_SCREENSHOT", "TESSIVAL_REMEMBER_WINDOW", "TESSIVAL_PACING", "TESSIVAL_VSYNC",
                                 "TESSIVAL_PAUSE_WHEN_INACTIVE", "TESSIVAL_MUTE_WHEN_INACTIVE", "TESSIVAL_VOLUME"})
            unsetenv(name);
    }
    ~PrivateHome()
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

const PrivateHome privateHome;

}  // namespace
