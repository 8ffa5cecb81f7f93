# windows.cmake: SDL 1.2 and OpenGL for the Windows build, cross-compiled with MinGW-w64.
#
# Defines the same four interface targets as the Linux branch of the top CMakeLists.txt:
# headers-only targets for code tested against stand-ins, and full link targets. SDL comes
# from TESSIVAL_SDL_PREFIX, where scripts/windows-sdl installs Debian's SDL 1.2 source
# cross-built; this file does not build SDL itself.
set(TESSIVAL_SDL_PREFIX "" CACHE PATH "SDL 1.2 cross-built for Windows (see scripts/windows-sdl)")

set(sdlImportLibrary ${TESSIVAL_SDL_PREFIX}/lib/libSDL.dll.a)
set(sdlMainLibrary ${TESSIVAL_SDL_PREFIX}/lib/libSDLmain.a)
set(TESSIVAL_SDL_DLL ${TESSIVAL_SDL_PREFIX}/bin/SDL.dll)
foreach(sdlFile ${TESSIVAL_SDL_PREFIX}/include/SDL/SDL.h ${sdlImportLibrary} ${sdlMainLibrary}
                ${TESSIVAL_SDL_DLL})
    if(NOT EXISTS ${sdlFile})
        message(FATAL_ERROR "No SDL 1.2 for Windows at TESSIVAL_SDL_PREFIX='${TESSIVAL_SDL_PREFIX}' "
                            "(${sdlFile} is missing): run scripts/windows-sdl, or scripts/windows-build.")
    endif()
endforeach()

# The executable finds SDL.dll in its own folder, at the top of the build tree.
configure_file(${TESSIVAL_SDL_DLL} ${CMAKE_BINARY_DIR}/SDL.dll COPYONLY)

# A windowed program: no console window opens when a player starts it. Standard error still
# reaches a console or a file that the starting process gave it (and Wine's terminal).
set(CMAKE_WIN32_EXECUTABLE ON)

# Everything but SDL and the system DLLs is linked in, so the package needs no MinGW runtime
# DLLs (libgcc, libstdc++, and winpthread from the posix thread model). -static alone would
# also take SDL's static archive, which is why SDL is named by its import library's path.
add_link_options(-static)

add_library(tessival_sdl_headers INTERFACE)
target_include_directories(tessival_sdl_headers INTERFACE ${TESSIVAL_SDL_PREFIX}/include/SDL)
# What sdl-config --cflags gives, less -Dmain=SDL_main: SDL_main.h renames main itself
# wherever SDL.h is included, and nothing else should be renamed.
target_compile_definitions(tessival_sdl_headers INTERFACE _GNU_SOURCE=1)

add_library(tessival_sdl INTERFACE)
# libmingw32's entry calls WinMain, which SDLmain provides; it splits the command line and
# calls SDL_main, the renamed main. The order matters to the single-pass linker.
target_link_libraries(tessival_sdl INTERFACE tessival_sdl_headers mingw32 ${sdlMainLibrary}
                      ${sdlImportLibrary})

add_library(tessival_gl_headers INTERFACE)
# MinGW's GL/gl.h is OpenGL 1.1 and lacks the packed pixel type that came with 1.2. The same
# text as in glext.h, so a header that defines it as well redefines it harmlessly.
target_compile_definitions(tessival_gl_headers INTERFACE GL_UNSIGNED_SHORT_5_6_5=0x8363)
add_library(tessival_gl INTERFACE)
target_link_libraries(tessival_gl INTERFACE tessival_gl_headers opengl32)
