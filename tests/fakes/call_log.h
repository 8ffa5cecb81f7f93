// call_log.h: one log shared by the recording stand-ins for OpenGL, SDL and the platform layer
// and by the recording game.
//
// Every stand-in appends one readable line per call, "name(arg,arg,...)", to the same log, so a
// test can assert the order of calls across libraries. Tests clear it in their set-up. Lines
// may come from the audio thread too, so appending takes a lock; tests read the log once that
// thread has stopped.
#ifndef TESSIVAL_CALL_LOG_H
#define TESSIVAL_CALL_LOG_H

#include <string>
#include <vector>

std::vector<std::string>& callLog();
void logCall(const std::string& line);
// The lines of the log that start with prefix, in order.
std::vector<std::string> callsStartingWith(const std::string& prefix);

// A record entry of the recording game (tests/support/recording_game.h) as a log line:
// "game.name(field,field,...)".
std::string gameCallLine(const std::vector<std::string>& entry);
// The recording game's sink for the unit tests: each entry goes to the log as gameCallLine.
void logGameCall(const std::vector<std::string>& entry);

#endif
