// page_loop.h: the frame loop handed to a web page (web build only).
//
// A page cannot loop: the browser calls one step per animation frame. This file only hands
// the host's own frame step over and ends the run when it says so; what a step does is
// main.cpp's, the same on the desktop and in the page.
#ifndef TESSIVAL_PAGE_LOOP_H
#define TESSIVAL_PAGE_LOOP_H

#include <functional>

// Runs step once per animation frame until it returns false, then end once, then ends the
// run with the status end returns (endInPage). Never returns: the caller's stack stays as it
// is, so step and end may refer to its locals.
[[noreturn]] void runInPage(std::function<bool()> step, std::function<int()> end);

// Ends the run now with status: the exit handlers run (the error box among them) and the page
// is told. A plain return from main does the same only while nothing keeps the runtime
// alive, and a browser's SDL, once it has played sound, always leaves a timer counted so.
[[noreturn]] void endInPage(int status);

#endif
