#include "call_log.h"

std::vector<std::string>& callLog()
{
    static std::vector<std::string> log;
    return log;
}

void logCall(const std::string& line)
{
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
