// recorder.cpp: the test game modules: the recording game (tests/support/recording_game.h)
// behind GameStub_create, its script read from the environment, its record written to
// <first init argument>/recorder.log (the current directory by default).
//
// Settings (all optional):
//   RECORDER_SIZE=WxH          frame size, default 320x200 (even width, height a multiple of 8);
//                              any size is reported, a buffer is kept only for 1 to 8192 each way
//   RECORDER_NULL=field        getVideoInfo gives a null pixels, palette, paletteDirty or
//                              cursorVisible
//   RECORDER_INIT_FAIL=1       init returns 1
//   RECORDER_INIT_TEXT=msg     written to errorText during init; 512 bytes or more fill the
//                              whole buffer and leave no NUL
//   RECORDER_RUN_TEXT=msg      written to errorText during the first tick, the same way
//   RECORDER_DONE_TICKS=n      isDone is nonzero once n ticks have run
//   RECORDER_DONE_INPUT=code   isDone is nonzero after the release of that input code
//   RECORDER_PALETTE=never     never flag the palette (default: flagged in the first tick)
//   RECORDER_CURSOR=1          ask the host to draw its cursor
//   RECORDER_AUDIO=pattern     callback writes the test sound, userdata is the game
//   RECORDER_AUDIO=pattern-nulluser   the same callback with a null userdata
//                              (unset or anything else: a null callback, no sound)
//   RECORDER_LOCK_MS=ms        once two callbacks have run, one tick holds lockAudio(1) this long
//   RECORDER_SLOW_TICK=n:ms    tick number n takes ms milliseconds, busy, before it returns
//   RECORDER_DRAW_INPUT=1      input, pointer moves and the host's clock leave marks in the
//                              frame (see recording_game.h), so that hashes tell them apart
// Stages: each tick reads <dir>/stage, a number, and applies the stages up to it.
//
// The recorder also exports GameStub_gamepad, recording each call as "gamepad <open>", and
// GameStub_useClock. Built six ways: the recorder itself; with TESSIVAL_STAMPS, the recorder
// whose ticks and input carry the steady clock's time; with TESSIVAL_CHANGED_PIXEL_TICK=n, the
// recorder whose frames differ by one pixel from tick n on; with TESSIVAL_NULL_CREATOR, a module
// whose GameStub_create returns null; with TESSIVAL_NO_CREATOR, an otherwise ordinary library
// that exports no GameStub_create at all; with TESSIVAL_UNRESOLVED (Linux only), a module that
// needs a function no library defines.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tessival/game_stub.h"
#include "recording_game.h"

#if defined(TESSIVAL_NO_CREATOR)
// Something must be exported so that the library is otherwise ordinary.
GAMESTUB_EXPORT int GameStub_version()
{
    return 1;
}
#elif defined(TESSIVAL_NULL_CREATOR)
GAMESTUB_EXPORT GameStub* GameStub_create()
{
    return nullptr;
}
#elif defined(TESSIVAL_UNRESOLVED)
// Defined nowhere: the loader must refuse the module when it loads it, not call into it and
// fail at the first use.
extern "C" GameStub* tessivalTestMissingFunction();

GAMESTUB_EXPORT GameStub* GameStub_create()
{
    return tessivalTestMissingFunction();
}
#else
namespace {

const char* env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

int envInt(const char* name, int fallback)
{
    return *env(name) ? std::atoi(env(name)) : fallback;
}

bool envIs(const char* name, const char* expected)
{
    return std::strcmp(env(name), expected) == 0;
}

GameScript scriptFromEnvironment()
{
    GameScript script;
    std::sscanf(env("RECORDER_SIZE"), "%dx%d", &script.width, &script.height);
    script.initResult = envIs("RECORDER_INIT_FAIL", "1") ? 1 : 0;
    script.initText = env("RECORDER_INIT_TEXT");
    script.runText = env("RECORDER_RUN_TEXT");
    script.doneAfterTicks = envInt("RECORDER_DONE_TICKS", -1);
    script.doneAfterRelease = envInt("RECORDER_DONE_INPUT", -1);
    script.flagPalette = !envIs("RECORDER_PALETTE", "never");
    script.cursorVisible = envIs("RECORDER_CURSOR", "1");
    script.soundCallback = envIs("RECORDER_AUDIO", "pattern") || envIs("RECORDER_AUDIO", "pattern-nulluser");
    script.soundUserdata = envIs("RECORDER_AUDIO", "pattern");
    script.holdLockMs = envInt("RECORDER_LOCK_MS", 0);
    script.nullField = env("RECORDER_NULL");
    std::sscanf(env("RECORDER_SLOW_TICK"), "%d:%d", &script.slowTick, &script.slowTickMs);
    script.drawInput = envIs("RECORDER_DRAW_INPUT", "1");
#if defined(TESSIVAL_CHANGED_PIXEL_TICK)
    script.changedPixelTick = TESSIVAL_CHANGED_PIXEL_TICK;
#endif
    return script;
}

RecordingGame& theGame()
{
    static RecordingGame game(scriptFromEnvironment());
    return game;
}

}  // namespace

GAMESTUB_EXPORT GameStub* GameStub_create()
{
    return &theGame();
}

GAMESTUB_EXPORT void GameStub_useClock(TessivalClockFn now)
{
    theGame().useClock(now);
}

GAMESTUB_EXPORT void GameStub_gamepad(int open)
{
    theGame().padNotice(open);
}
#endif
