// host_state.cpp: the host's file-scope state, in a file of its own so that the input
// translation and its tests can link it without the whole of main.
#include "host/host_state.h"

int32_t windowWidth = 0;
int32_t windowHeight = 0;
float scaleX = 0;
float scaleY = 0;
char errorText[errorTextSize] = {};
