# web.cmake: the web build's SDL and OpenGL (Emscripten's own SDL 1.2 and its GL 1.1 emulation
# over WebGL), game modules as side modules, and the host's link: a main module that exports
# the runtime set modules may use (src/platform/web/module_exports.txt), the modules in the
# page's file system, and the page's side of the host (src/platform/web/host.js).
# Emscripten's platform file says no shared libraries; side modules are exactly that. Every
# object is position-independent, as a main module and its side modules need.
set_property(GLOBAL PROPERTY TARGET_SUPPORTS_SHARED_LIBS TRUE)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_library(tessival_sdl_headers INTERFACE)
target_include_directories(tessival_sdl_headers SYSTEM INTERFACE ${EMSCRIPTEN_SYSROOT}/include/SDL)
add_library(tessival_sdl INTERFACE)
target_link_libraries(tessival_sdl INTERFACE tessival_sdl_headers)
add_library(tessival_gl_headers INTERFACE)
add_library(tessival_gl INTERFACE)

set(tessivalWebDir ${PROJECT_SOURCE_DIR}/src/platform/web)

# A game module for the web: a side module that takes libc and libc++ from the host (the SDK's
# tessival_add_game does the same for modules built outside this tree). 64-bit
# integers cross between the modules as BigInts, as every current browser passes them;
# without it each module would need the runtime's own helpers for them as well.
function(tessival_web_module target)
    set_target_properties(${target} PROPERTIES SUFFIX .so)
    target_link_options(${target} PRIVATE -sSIDE_MODULE=1 -sWASM_BIGINT=1)
endfunction()

# The host: links the modules given into the page's file system, each at the path given
# after it (tessival_web_host(tessival MODULE PATH ...)); a module is a target of this build
# or a side module file built elsewhere.
function(tessival_web_host host)
    set(preload)
    set(args ${ARGN})
    while(args)
        list(POP_FRONT args module path)
        if(TARGET ${module})
            add_dependencies(${host} ${module})
            set(module $<TARGET_FILE:${module}>)
        elseif(NOT EXISTS ${module})
            message(FATAL_ERROR "no game module ${module}")
        endif()
        list(APPEND preload "SHELL:--preload-file ${module}@${path}")
        set_property(TARGET ${host} APPEND PROPERTY LINK_DEPENDS ${module})
    endwhile()
    # The exported set as emcc reads it: C names with their leading underscore, no comments.
    set(list ${tessivalWebDir}/module_exports.txt)
    set(exports ${CMAKE_BINARY_DIR}/module_exports.rsp)
    file(STRINGS ${list} lines REGEX "^[^#]")
    list(TRANSFORM lines PREPEND _)
    list(PREPEND lines _main)
    list(JOIN lines "\n" text)
    file(WRITE ${exports}.new "${text}\n")
    file(COPY_FILE ${exports}.new ${exports} ONLY_IF_DIFFERENT)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
    target_link_options(${host} PRIVATE
        -sMAIN_MODULE=2
        -sWASM_BIGINT=1
        -sLEGACY_GL_EMULATION=1
        -sALLOW_MEMORY_GROWTH=1
        -sEXIT_RUNTIME=1
        -sFORCE_FILESYSTEM=1
        -sEXPORTED_FUNCTIONS=@${exports}
        "-sEXPORTED_RUNTIME_METHODS=['FS','callMain']"
        -lidbfs.js
        "SHELL:--pre-js ${tessivalWebDir}/host.js"
        --use-preload-plugins
        ${preload})
    set_property(TARGET ${host} APPEND PROPERTY LINK_DEPENDS ${exports} ${tessivalWebDir}/host.js)
endfunction()
