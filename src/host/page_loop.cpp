// page_loop.cpp: the browser's main loop around the host's frame step.
#include "host/page_loop.h"

#include <emscripten.h>
#include <stdlib.h>

#include <utility>

namespace {

struct PageLoop {
    std::function<bool()> step;
    std::function<int()> end;
};

void pageFrame(void* state)
{
    auto* loop = static_cast<PageLoop*>(state);
    if (loop->step())
        return;
    emscripten_cancel_main_loop();
    endInPage(loop->end());
}

}  // namespace

void runInPage(std::function<bool()> step, std::function<int()> end)
{
    // Lives until the page does: the last step exits the program.
    auto* loop = new PageLoop{std::move(step), std::move(end)};
    // 0 frames a second: the browser's animation frames pace the loop. The last 1 leaves
    // main here, with its stack kept, instead of going on past the call.
    emscripten_set_main_loop_arg(pageFrame, loop, 0, 1);
    abort();
}

void endInPage(int status)
{
    emscripten_force_exit(status);
    abort();
}
