// host_state.cpp: the host's file-scope state, in a file of its own so that the input
// translation and its tests can link it without the whole of main.
#include "host/host_state.h"

Geometry geometry;
char errorText[errorTextSize] = {};
