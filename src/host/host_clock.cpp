// host_clock.cpp: the game's clock; see host_clock.h.
//
// One clock per process, as there is one game: a plain function pointer is all the contract
// can hand over, so the state lives here rather than in an object the game could be given.
#include "host/host_clock.h"

#include <chrono>

#include "tessival/game_stub.h"

namespace {

struct HostClock {
    ClockKind kind = ClockKind::steady;
    SteadySource source = steadyMilliseconds;
    int64_t origin = 0;  // the steady source's reading at the start
    int64_t ticks = 0;   // ticks completed, for the tick kind
};

HostClock hostClock;

}  // namespace

int64_t steadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void startHostClock(ClockKind kind, SteadySource source)
{
    hostClock.kind = kind;
    hostClock.source = source;
    hostClock.origin = kind == ClockKind::steady ? source() : 0;
    hostClock.ticks = 0;
}

void advanceHostClock()
{
    ++hostClock.ticks;
}

int64_t hostClockNow()
{
    if (hostClock.kind == ClockKind::ticks)
        return hostClock.ticks * tickMilliseconds;
    return hostClock.source() - hostClock.origin;
}

void offerHostClock(void* useClock)
{
    if (useClock)
        reinterpret_cast<GameStubUseClockFn>(useClock)(hostClockNow);
}
