// The order in which the state file reaches the disk: its contents are flushed before it is
// renamed into place, or a crash just after the rename can leave an empty file where the old
// one was. fsync and rename are taken over in this executable to record the calls, and passed
// on to the C library.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "disk.h"

namespace {

bool recording = false;
std::vector<std::string> calls;

std::string kindOf(const struct stat& info) {
    return S_ISDIR(info.st_mode) ? "folder" : "file " + std::to_string(info.st_ino);
}

}  // namespace

extern "C" int fsync(int fd) {
    static const auto next = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    struct stat info;
    if (recording && fstat(fd, &info) == 0) {
        calls.push_back("fsync " + kindOf(info));
    }
    return next(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
    static const auto next = reinterpret_cast<int (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "rename"));
    struct stat info;
    if (recording && stat(from, &info) == 0) {
        calls.push_back("rename " + kindOf(info));
    }
    return next(from, to);
}

namespace {

TEST(ReplaceFile, FlushesTheNewContentsThenRenamesThenFlushesTheFolder) {
    char pattern[] = "/tmp/tessival-sync-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string path = std::string(pattern) + "/state";
    std::string error;
    for (int round = 0; round < 2; ++round) {  // a new file, then one replacing it
        calls.clear();
        recording = true;
        const bool replaced = replaceFile(path, "tessival state 1\nbest 1\ntheme dusk\n", error);
        recording = false;
        ASSERT_TRUE(replaced) << error;
        struct stat info;
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        const std::string file = kindOf(info);
        EXPECT_EQ(calls, (std::vector<std::string>{"fsync " + file, "rename " + file, "fsync folder"}))
            << "round " << round;
    }
    EXPECT_EQ(std::system(("rm -rf '" + std::string(pattern) + "'").c_str()), 0);
}

}  // namespace
