// change_detector.h: when a watched module file has changed and settled, told from what the
// file looked like each time it was looked at.
//
// Pure: the platform's watcher (platform/file_watch.h) takes the observations and says when
// the system reported a change; this decides. A change counts once the file has looked the
// same for settleMs: a build writes its output in bursts, and a file copied or linked in
// place is seen half-written on the way. What the file settled into is then either worth a
// try (a readable, non-empty regular file) or not (gone, a directory, unreadable, empty), and
// either is reported once, until the file changes again.
#ifndef TESSIVAL_CHANGE_DETECTOR_H
#define TESSIVAL_CHANGE_DETECTOR_H

#include <stdint.h>

#include "platform/file_watch.h"

// Two looks are the same change when every field is equal.
bool operator==(const FileObservation& a, const FileObservation& b);
inline bool operator!=(const FileObservation& a, const FileObservation& b)
{
    return !(a == b);
}

enum class ChangeVerdict {
    none,      // nothing new, or a change still settling
    ready,     // a changed file that may be a module has settled: try it
    unusable,  // the change settled into something that cannot be one: say so (unusableReason)
};

class ChangeDetector {
public:
    static constexpr int64_t settleMs = 200;  // unchanged this long before a change counts
    static constexpr int64_t pollMs = 250;    // looks at least this often with no notification

    // loaded: the file as it was when the running version was loaded from it.
    ChangeDetector(const FileObservation& loaded, int64_t nowMs);

    // Whether the file should be looked at now: at once when the system notified a change,
    // on every call while a change settles, else once every pollMs.
    bool wantsObservation(int64_t nowMs, bool notified) const;
    // Takes one look at the file, made at nowMs.
    ChangeVerdict observe(const FileObservation& seen, int64_t nowMs);
    // The file changed while the host copied it after a ready: settle again, then try again.
    void changedDuringCopy(int64_t nowMs);
    // After unusable: why the settled file cannot be a module ("is gone", ...).
    const char* unusableReason() const;

private:
    FileObservation last;   // the latest look
    FileObservation acted;  // what the last verdict other than none was given for
    bool settling = false;
    bool forceTry = false;  // the next settled look is tried even if it equals acted
    int64_t changedAt = 0;
    int64_t lookedAt = 0;
};

#endif
