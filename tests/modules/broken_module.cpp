// broken_module.cpp: the two game modules the host must refuse, built from one file.
//
// With TESSIVAL_NULL_CREATOR defined, GameStub_create exists and returns null; without it,
// the module is a valid library that exports no GameStub_create at all. Neither does more.
#include "game_stub.h"

#if defined(TESSIVAL_NULL_CREATOR)
GAMESTUB_EXPORT GameStub* GameStub_create() { return nullptr; }
#else
// Something must be exported so that the library is otherwise ordinary.
GAMESTUB_EXPORT int GameStub_version() { return 1; }
#endif
