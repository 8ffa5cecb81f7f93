// change_detector.cpp: the settle logic declared in change_detector.h.
#include "host/change_detector.h"

// Turns a series of looks at one file into at most one verdict for each settled change.
// wantsObservation tells when a look is due, observe takes it and compares it with the look before
// and with the last one acted on, and changedDuringCopy reopens a change after a ready.
// unusableReason describes the look behind the last verdict, so it has meaning only after
// unusable.
bool operator==(const FileObservation& a, const FileObservation& b)
{
    return a.kind == b.kind && a.readable == b.readable && a.size == b.size && a.modifiedNs == b.modifiedNs &&
           a.fileId == b.fileId;
}

ChangeDetector::ChangeDetector(const FileObservation& loaded, int64_t nowMs)
    : last(loaded), acted(loaded), lookedAt(nowMs)
{
}

bool ChangeDetector::wantsObservation(int64_t nowMs, bool notified) const
{
    return notified || settling || nowMs - lookedAt >= pollMs;
}

ChangeVerdict ChangeDetector::observe(const FileObservation& seen, int64_t nowMs)
{
    lookedAt = nowMs;
    // Each differing look restarts the settle time: with changes seen at 1000 and 1150 ms, no
    // verdict comes before 1350.
    if (seen != last) {
        last = seen;
        changedAt = nowMs;
        settling = true;
        return ChangeVerdict::none;
    }
    if (!settling || nowMs - changedAt < settleMs)
        return ChangeVerdict::none;
    settling = false;
    // Written and then put back as it was (a build that changed nothing, an undone edit):
    // the running version is already this file.
    if (seen == acted && !forceTry)
        return ChangeVerdict::none;
    forceTry = false;
    acted = seen;
    const bool candidate = seen.kind == FileObservation::regular && seen.readable && seen.size > 0;
    return candidate ? ChangeVerdict::ready : ChangeVerdict::unusable;
}

void ChangeDetector::changedDuringCopy(int64_t nowMs)
{
    settling = true;
    // The next settled look may equal acted, which the ready already set; without this flag
    // observe would drop it as a file put back.
    forceTry = true;
    changedAt = nowMs;
}

const char* ChangeDetector::unusableReason() const
{
    switch (acted.kind) {
    case FileObservation::absent: return "is gone";
    case FileObservation::directory: return "is a directory now";
    case FileObservation::other: return "is not a regular file";
    case FileObservation::regular: break;
    }
    return acted.readable ? "is empty" : "cannot be read";
}
