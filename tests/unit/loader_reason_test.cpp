// The Windows loader's reason as the host prints it: one line, the system's text without its
// closing full stop and line break, then the code.
#include <gtest/gtest.h>

#include <string>

#include "platform/loader_reason.h"

namespace {

TEST(LoaderReason, IsOneLineWithTheCode)
{
    struct Case {
        const char* systemText;
        unsigned long code;
        std::string reason;
    } cases[] = {
        {"The specified module could not be found.\r\n", 126, "The specified module could not be found (error 126)"},
        {"The specified procedure could not be found.\r\n", 127,
         "The specified procedure could not be found (error 127)"},
        {"%1 is not a valid Win32 application. \r\n", 193, "%1 is not a valid Win32 application (error 193)"},
        // Full stops inside the text are the system's wording and stay.
        {"Access is denied. Ask the owner.\r\n", 5, "Access is denied. Ask the owner (error 5)"},
        {"No full stop\n", 2, "No full stop (error 2)"},
        {"", 1114, "error 1114"},
        {". \r\n", 1114, "error 1114"},
        {nullptr, 14001, "error 14001"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loaderReason(c.systemText, c.code), c.reason)
            << "system text " << ::testing::PrintToString(c.systemText ? c.systemText : "(null)");
}

}  // namespace
