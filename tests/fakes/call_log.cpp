// call_log.cpp: the shared call log; see call_log.h.
#include "call_log.h"

#include <mutex>

namespace {
// Guards only the append in logCall; callLog and callsStartingWith read without it.
std::mutex logLock;
}

std::vector<std::string>& callLog()
{
    // Built on the first call, so logging works even during another file's static initialisation.
    static std::vector<std::string> log;
    return log;
}

void logCall(const std::string& line)
{
    std::lock_guard<std::mutex> hold(logLock);
    callLog().push_back(line);
}

std::vector<std::string> callsStartingWith(const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& line : callLog())
        if (line.compare(0, prefix.size(), prefix) == 0)
            found.push_back(line);
    return found;
}

std::string gameCallLine(const std::vector<std::string>& entry)
{
    // at(0) throws on an empty entry; {"a", "b", "c"} becomes "game.a(b,c)".
    std::string line = "game." + entry.at(0) + "(";
    for (size_t i = 1; i < entry.size(); ++i)
        line += (i > 1 ? "," : "") + entry[i];
    return line + ")";
}

void logGameCall(const std::vector<std::string>& entry)
{
    logCall(gameCallLine(entry));
}
