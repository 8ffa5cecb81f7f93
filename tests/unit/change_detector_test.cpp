// When a watched module file counts as changed: the settle time, bursts of writes, a file
// deleted and made again, replaced by a directory, made unreadable, and how often it is looked at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/change_detector.h"

namespace {

// The id is the same unless a test passes another, so two calls with equal size and time describe
// the same unchanged file.
FileObservation file(uint64_t size, int64_t modified, uint64_t id = 7)
{
    FileObservation seen;
    seen.kind = FileObservation::regular;
    seen.readable = true;
    seen.size = size;
    seen.modifiedNs = modified;
    seen.fileId = id;
    return seen;
}

FileObservation gone()
{
    // An observation with nothing filled in stands for a path where no file is; the table expects
    // "is gone" for it.
    return FileObservation();
}

FileObservation directory()
{
    // Readable and not empty, so that only its kind can make it unusable.
    FileObservation seen;
    seen.kind = FileObservation::directory;
    seen.readable = true;
    seen.size = 4096;
    seen.modifiedNs = 9;
    seen.fileId = 8;
    return seen;
}

// Changes the readable flag alone. Size, time and id stay, so the case that becomes readable again
// tests that this flag by itself counts as a change.
FileObservation unreadable(FileObservation seen)
{
    seen.readable = false;
    return seen;
}

// One observation, the time it is made and the verdict it must bring. The times are plain numbers
// handed to the detector, so no test really waits.
struct Look {
    int64_t atMs;
    FileObservation seen;
    ChangeVerdict expected;
};

// The state each detector starts from: a look equal to it in size, time and id is no change.
const FileObservation loaded = file(1000, 1);

// Turns a verdict into a word, so that a failed comparison prints something readable.
std::string name(ChangeVerdict verdict)
{
    switch (verdict) {
    case ChangeVerdict::none: return "none";
    case ChangeVerdict::ready: return "ready";
    case ChangeVerdict::unusable: return "unusable";
    }
    return "?";
}

TEST(ChangeDetector, ReportsEachChangeOnceItHasSettled)
{
    using V = ChangeVerdict;
    // The wait of 200 ms runs from the first look that shows the newest state: a change seen at 10
    // is still quiet at 209 and ready at 210, and in the burst the last write, seen at 450, is
    // ready at 650. Going back to the loaded state ends the wait with no verdict. A missing file
    // follows the same rule, so one made again after 100 ms is never reported as gone, and a
    // settled state is reported once.
    struct Case {
        const char* what;
        std::vector<Look> looks;
        const char* reason;  // of the last unusable verdict, if any
    } cases[] = {
        {"unchanged file", {{0, loaded, V::none}, {300, loaded, V::none}, {5000, loaded, V::none}}, ""},
        {"settles after 200 ms",
         {{10, file(2000, 2), V::none},
          {100, file(2000, 2), V::none},
          {209, file(2000, 2), V::none},
          {210, file(2000, 2), V::ready},
          {500, file(2000, 2), V::none}},
         ""},
        {"each write of a burst starts the wait again",
         {{0, file(100, 2), V::none},
          {150, file(900, 3), V::none},
          {300, file(1500, 4), V::none},
          {450, file(2000, 5), V::none},
          {600, file(2000, 5), V::none},
          {649, file(2000, 5), V::none},
          {650, file(2000, 5), V::ready}},
         ""},
        {"same size, new time", {{0, file(1000, 2), V::none}, {200, file(1000, 2), V::ready}}, ""},
        {"same size and time, replaced by rename",
         {{0, file(1000, 1, 99), V::none}, {200, file(1000, 1, 99), V::ready}},
         ""},
        {"written and put back as loaded",
         {{0, file(5, 2), V::none}, {50, loaded, V::none}, {300, loaded, V::none}},
         ""},
        {"deleted, then made again",
         {{0, gone(), V::none},
          {200, gone(), V::unusable},
          {400, gone(), V::none},
          {500, file(3000, 6), V::none},
          {700, file(3000, 6), V::ready}},
         ""},
        {"deleted and made again within the settle time",
         {{0, gone(), V::none}, {100, file(3000, 6, 50), V::none}, {300, file(3000, 6, 50), V::ready}},
         ""},
        {"deleted for good", {{0, gone(), V::none}, {250, gone(), V::unusable}, {900, gone(), V::none}}, "is gone"},
        {"replaced by a directory", {{0, directory(), V::none}, {200, directory(), V::unusable}}, "is a directory now"},
        {"made unreadable",
         {{0, unreadable(file(1000, 2)), V::none}, {200, unreadable(file(1000, 2)), V::unusable}},
         "cannot be read"},
        {"cut to nothing", {{0, file(0, 2), V::none}, {200, file(0, 2), V::unusable}}, "is empty"},
        {"unreadable, then readable again",
         {{0, unreadable(file(1000, 2)), V::none},
          {200, unreadable(file(1000, 2)), V::unusable},
          {300, file(1000, 2), V::none},
          {500, file(1000, 2), V::ready}},
         ""},
        {"a change after a try is tried again",
         {{0, file(10, 2), V::none},
          {200, file(10, 2), V::ready},
          {300, file(20, 3), V::none},
          {500, file(20, 3), V::ready}},
         ""},
    };
    for (const Case& c : cases) {
        // A new detector for each case, as it remembers what it has seen and already reported.
        ChangeDetector detector(loaded, 0);
        for (const Look& look : c.looks)
            EXPECT_EQ(name(detector.observe(look.seen, look.atMs)), name(look.expected))
                << c.what << ", the look at " << look.atMs << " ms";
        // An empty reason means that none is checked, even where the case passes through an
        // unusable verdict on its way.
        if (*c.reason) {
            EXPECT_STREQ(detector.unusableReason(), c.reason) << c.what;
        }
    }
}

TEST(ChangeDetector, FiftyRebuildsInTenSecondsEndInOneTryOfTheLast)
{
    ChangeDetector detector(loaded, 0);
    int tries = 0;
    int64_t now = 0;
    // 50 builds of 20 writes, 10 ms apart, fill 10 seconds. Each write has a modification time of
    // its own (build * 100 + write), so each look finds a new state and the wait starts over.
    for (int build = 0; build < 50; ++build)
        for (int write = 0; write < 20; ++write, now += 10)
            tries += detector.observe(file(100 + write, build * 100 + write), now) == ChangeVerdict::ready;
    EXPECT_EQ(tries, 0) << "no write of the 50 builds stood still for 200 ms";
    // The last write, build 49 and write 19, has size 119 and time 4919 and was seen at 9990. Now
    // is 10000, just 10 ms later; the look after this one comes 210 ms after the write.
    EXPECT_EQ(detector.observe(file(119, 4919), now), ChangeVerdict::none);
    EXPECT_EQ(detector.observe(file(119, 4919), now + 200), ChangeVerdict::ready);
}

TEST(ChangeDetector, AFileChangedDuringTheCopyIsTriedAgainOnceSettled)
{
    ChangeDetector detector(loaded, 0);
    detector.observe(file(2000, 2), 0);
    ASSERT_EQ(detector.observe(file(2000, 2), 200), ChangeVerdict::ready);
    // The copy found another length: the look was taken between two writes.
    detector.changedDuringCopy(210);
    // The file looks the same as the one already reported, which would otherwise bring no second
    // verdict. The call above makes it count as new from 210 on: 300 is too early, 410 is exactly
    // 200 ms later.
    EXPECT_EQ(detector.observe(file(2000, 2), 300), ChangeVerdict::none);
    EXPECT_EQ(detector.observe(file(2000, 2), 410), ChangeVerdict::ready);
}

TEST(ChangeDetector, LooksOnNotificationWhileSettlingAndElseEveryPollInterval)
{
    ChangeDetector detector(loaded, 1000);
    // With the detector made at 1000, the next look without a notification is due 250 ms later, at
    // 1250 and not at 1249.
    EXPECT_FALSE(detector.wantsObservation(1249, false));
    EXPECT_TRUE(detector.wantsObservation(1250, false));
    // Only 1 ms after the start, so it is the notification alone that asks for this look.
    EXPECT_TRUE(detector.wantsObservation(1001, true));
    detector.observe(file(5, 5), 1100);
    EXPECT_TRUE(detector.wantsObservation(1110, false)) << "a settling change is looked at every frame";
    // The state seen at 1100 has now stood for 200 ms, which ends the settling. Looks fall back to
    // the poll interval, counted from this one: not at 1310, but at 1550.
    detector.observe(file(5, 5), 1300);
    EXPECT_FALSE(detector.wantsObservation(1310, false));
    EXPECT_TRUE(detector.wantsObservation(1550, false));
}

}  // namespace
