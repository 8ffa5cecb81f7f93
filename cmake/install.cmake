# install.cmake: what `cmake --install` puts where on Linux, the SDK that module authors build
# against (a CMake package and a pkg-config file), and the Debian package that CPack makes
# from the same rules (scripts/package-linux). It adds no behaviour to the host itself.
#
# Layout under the prefix:
#   games/tessival                        the host, its run path $ORIGIN:$ORIGIN/../lib/tessival
#   lib/tessival/tessival.so              the bundled game
#   include/tessival/game_stub.h          the module contract
#   lib/cmake/Tessival/, lib/pkgconfig/   the SDK's package files, relocatable
#   share/applications, share/icons, share/man/man6, share/doc/tessival
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# Fixed rather than GNUInstallDirs' multiarch LIBDIR: the host's run path names this folder
# relative to games/, and the SDK is the same for every architecture.
set(tessivalGamesDir games)
set(tessivalModuleDir lib/tessival)
set(tessivalCMakeDir lib/cmake/Tessival)
set(tessivalPkgConfigDir lib/pkgconfig)
set(tessivalIncludeDir ${CMAKE_INSTALL_INCLUDEDIR}/tessival)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS tessival RUNTIME DESTINATION ${tessivalGamesDir})
if(TARGET tessival_game)
    install(TARGETS tessival_game LIBRARY DESTINATION ${tessivalModuleDir})
endif()

# The SDK: the header alone, as an imported target and through pkg-config.
install(TARGETS tessival_game_stub EXPORT TessivalTargets)
install(FILES ${PROJECT_SOURCE_DIR}/include/tessival/game_stub.h DESTINATION ${tessivalIncludeDir})
install(EXPORT TessivalTargets NAMESPACE Tessival:: DESTINATION ${tessivalCMakeDir})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/TessivalConfig.cmake.in
    ${CMAKE_BINARY_DIR}/sdk/TessivalConfig.cmake INSTALL_DESTINATION ${tessivalCMakeDir})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/sdk/TessivalConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
install(FILES ${CMAKE_BINARY_DIR}/sdk/TessivalConfig.cmake
              ${CMAKE_BINARY_DIR}/sdk/TessivalConfigVersion.cmake
              ${PROJECT_SOURCE_DIR}/cmake/TessivalReplayCheck.cmake
        DESTINATION ${tessivalCMakeDir})
file(RELATIVE_PATH pcPrefixFromHere ${CMAKE_INSTALL_PREFIX}/${tessivalPkgConfigDir}
     ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" pcPrefixFromHere "${pcPrefixFromHere}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/tessival.pc.in ${CMAKE_BINARY_DIR}/sdk/tessival.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/sdk/tessival.pc DESTINATION ${tessivalPkgConfigDir})

# The menu entry and its icons, drawn from the bundled game's own scene at build time.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tessival.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
set(iconSizes 48 64 128 256)
if(TARGET tessival_game_logic)
    add_executable(tessival_render_icons ${PROJECT_SOURCE_DIR}/packaging/render_icons.cpp)
    # The same PNG encoder as the screenshots (STB_INCLUDE_DIR: the top CMakeLists.txt).
    target_include_directories(tessival_render_icons SYSTEM PRIVATE ${STB_INCLUDE_DIR})
    target_link_libraries(tessival_render_icons PRIVATE tessival_game_logic)
    # Built for the build machine only; never installed.
    set_target_properties(tessival_render_icons PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                          ${CMAKE_BINARY_DIR}/tools)
    set(iconFiles)
    foreach(size ${iconSizes})
        list(APPEND iconFiles ${CMAKE_BINARY_DIR}/icons/tessival-${size}.png)
    endforeach()
    add_custom_command(OUTPUT ${iconFiles}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons
        COMMAND tessival_render_icons ${CMAKE_BINARY_DIR}/icons ${iconSizes}
        DEPENDS tessival_render_icons
        COMMENT "Drawing the application icons")
    add_custom_target(tessival_icons ALL DEPENDS ${iconFiles})
    foreach(size ${iconSizes})
        install(FILES ${CMAKE_BINARY_DIR}/icons/tessival-${size}.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
                RENAME tessival.png)
    endforeach()
endif()

# The manual page and the Debian changelog, compressed as Debian's policy asks: best
# compression, no name or time stamp, so the package is the same on every build.
find_program(TESSIVAL_GZIP gzip REQUIRED)
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog changelogTop LIMIT_COUNT 1)
if(NOT changelogTop MATCHES "^tessival \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/changelog's first entry is not version ${PROJECT_VERSION}: "
                        "\"${changelogTop}\"")
endif()
# The manual page names the project's version.
configure_file(${PROJECT_SOURCE_DIR}/packaging/tessival.6.in ${CMAKE_BINARY_DIR}/docs/tessival.6 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog ${CMAKE_BINARY_DIR}/docs/changelog COPYONLY)
set(compressedDocs)
foreach(doc tessival.6 changelog)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/docs/${doc}.gz
        COMMAND ${TESSIVAL_GZIP} -9nc ${CMAKE_BINARY_DIR}/docs/${doc} > ${CMAKE_BINARY_DIR}/docs/${doc}.gz
        DEPENDS ${CMAKE_BINARY_DIR}/docs/${doc}
        VERBATIM)
    list(APPEND compressedDocs ${CMAKE_BINARY_DIR}/docs/${doc}.gz)
endforeach()
add_custom_target(tessival_docs ALL DEPENDS ${compressedDocs})
install(FILES ${CMAKE_BINARY_DIR}/docs/tessival.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# Debian's machine-readable copyright, with the licence's terms taken from LICENSE itself.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licenseText)
string(FIND "${licenseText}" "Permission is hereby granted" termsStart)
string(SUBSTRING "${licenseText}" ${termsStart} -1 expatText)
string(STRIP "${expatText}" expatText)
string(REPLACE "\n\n" "\n.\n" expatText "${expatText}")
string(REPLACE "\n" "\n " expatText " ${expatText}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${CMAKE_BINARY_DIR}/docs/copyright @ONLY)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
              ${PROJECT_SOURCE_DIR}/THIRD-PARTY.md ${CMAKE_BINARY_DIR}/docs/copyright
              ${CMAKE_BINARY_DIR}/docs/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: one .deb with the game, its menu entry and the SDK.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessival)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "The Tessival authors <tessival@users.noreply.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade game: keep the lantern lit against falling wisps")
# The summary above is the synopsis; this is the extended description below it.
set(CPACK_PACKAGE_DESCRIPTION
    "Wisps in three hues drift down towards your lantern. Fire bolts at them:
a bolt of the wisp's own hue pops it, any other hue splits it into two
smaller, quicker wisps. Every wisp that reaches the ground dims the lantern.
.
The host loads the game from a module, tessival.so, and gives it an OpenGL
window, input, sound and a software cursor through SDL 1.2. The package also
holds the header, CMake package and pkg-config file for writing modules.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The message dialog loads GTK only when there is a message, and works without it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libgtk-3-0)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
