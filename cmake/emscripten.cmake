# emscripten.cmake: the toolchain for the web build (scripts/build-web), Debian's Emscripten.
#
# Takes Emscripten's own platform file and runs every compile and link with Debian's node
# modules on NODE_PATH, without which emcc's optimiser cannot find acorn. cmake/web.cmake
# does the rest once the project has started.
execute_process(COMMAND em-config EMSCRIPTEN_ROOT OUTPUT_VARIABLE tessivalEmscriptenRoot
                RESULT_VARIABLE tessivalEmscriptenFound OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT tessivalEmscriptenFound EQUAL 0 OR NOT EXISTS "${tessivalEmscriptenRoot}")
    message(FATAL_ERROR "em-config not found: install Debian's emscripten package")
endif()
include("${tessivalEmscriptenRoot}/cmake/Modules/Platform/Emscripten.cmake")

set_property(GLOBAL PROPERTY RULE_LAUNCH_COMPILE "env NODE_PATH=/usr/share/nodejs")
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "env NODE_PATH=/usr/share/nodejs")
