// call_log.h: one log shared by the recording stand-ins for OpenGL, SDL and the platform layer.
//
// Every stand-in appends one readable line per call, "name(arg,arg,...)", to the same log, so a
// test can assert the order of calls across libraries. Tests clear it in their set-up.
#ifndef TESSIVAL_CALL_LOG_H
#define TESSIVAL_CALL_LOG_H

#include <string>
#include <vector>

std::vector<std::string>& callLog();
void logCall(const std::string& line);
// The lines of the log that start with prefix, in order.
std::vector<std::string> callsStartingWith(const std::string& prefix);

#endif
