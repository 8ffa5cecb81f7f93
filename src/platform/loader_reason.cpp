// loader_reason.cpp: the loader's reason as one line; see loader_reason.h.
#include "platform/loader_reason.h"

std::string loaderReason(const char* systemText, unsigned long code)
{
    std::string text = systemText ? systemText : "";
    const size_t kept = text.find_last_not_of(" .\r\n");
    text.erase(kept == std::string::npos ? 0 : kept + 1);
    const std::string number = "error " + std::to_string(code);
    return text.empty() ? number : text + " (" + number + ")";
}
