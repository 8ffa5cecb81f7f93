// web.h: what the host asks of the page it runs in, beyond platform.h. Web build only
// (platform_web.cpp, with the page's side in web/host.js).
#ifndef TESSIVAL_WEB_H
#define TESSIVAL_WEB_H

#include <string>

// The canvas's size as the page lays it out, in CSS pixels: the window's size on the web,
// where there is no desktop to fit into. 0 x 0 when the page has not laid it out.
void pageCanvasSize(int& width, int& height);
// Empty when the canvas has a WebGL context (before the window opens: when the browser gives
// one at all); otherwise why there is none. SDL sets a GL video mode even where the browser
// gives no WebGL, and the first GL call then fails.
std::string webGlProblem();
// Asks the browser to show the page's game area fullscreen, or to leave fullscreen. The
// browser decides (it allows it only soon after a key or a click); the window then follows
// the new size of the canvas as after any resize.
void togglePageFullscreen();
// Hands the file at path to the browser as a download, under its own name; nothing when the
// path is empty.
void offerDownload(const std::string& path);

#endif
