# What `cmake --install` puts where, and the release packages CPack makes from it:
# a .deb for Linux, a .zip for Windows, a .zip of the web page with the WebAssembly engine.

if(EMSCRIPTEN)
    # The page's static files at the top (web/CMakeLists.txt installs them), for any web
    # server that sends the two cross-origin isolation headers the README names.
    install(FILES README.md LICENSE DESTINATION .)
elseif(WIN32)
    # A zip a user unpacks anywhere: the executable at the top, with texts Notepad opens.
    set(KOVRA_INSTALL_BINDIR .)
    install(FILES README.md DESTINATION . RENAME README.txt)
    install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
else()
    set(KOVRA_INSTALL_BINDIR bin)
    install(FILES doc/kovra.6 DESTINATION share/man/man6)
    install(FILES README.md LICENSE DESTINATION share/doc/kovra)
endif()

set(CPACK_PACKAGE_NAME kovra)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quellmar and the KOVRA developers")
set(CPACK_PACKAGE_CONTACT "Quellmar and the KOVRA developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chess engine for the UCI protocol")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)

if(EMSCRIPTEN)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_SYSTEM_NAME web-wasm32)
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
elseif(WIN32)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_SYSTEM_NAME windows-amd64)
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION games)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    set(CPACK_PACKAGE_DESCRIPTION
        "KOVRA plays chess for a graphical interface or a tournament manager that\ntalks to it over the Universal Chess Interface. From the command line it\nalso counts move trees (perft) and solves checkmate puzzles.")
    # The C and C++ libraries the binary was linked against, with their versions.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

include(CPack)
