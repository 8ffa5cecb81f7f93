// The error box reads the game's buffer up to its first NUL and never past its 512 bytes. The
// buffer ends right before a guard page, so reading beyond it faults in a plain build too.
#include <gtest/gtest.h>

#include <string>

#include "call_log.h"
#include "fake_platform.h"
#include "guarded_bytes.h"
#include "host/error_box.h"
#include "tessival/game_stub.h"

namespace {

TEST(ErrorBox, ShowsTheTextUpToItsNulOrTheEndOfTheBuffer)
{
    const std::string full(errorTextSize, 'x');
    struct Case {
        std::string buffer;  // always errorTextSize bytes
        int boxes;
        std::string shown;
    } cases[] = {
        {full, 1, full},
        {std::string("Saved game is damaged.") + '\0' + full.substr(23), 1, "Saved game is damaged."},
        {full.substr(1) + '\0', 1, full.substr(1)},
        {'\0' + full.substr(1), 0, ""},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.buffer.size(), size_t(errorTextSize));
        callLog().clear();
        fakePlatformReset();
        const GuardedBytes buffer(c.buffer);
        showErrorText(buffer.data());
        EXPECT_EQ(fakePlatform().boxes, c.boxes);
        EXPECT_EQ(fakePlatform().boxText, c.shown);
    }
}

}  // namespace
