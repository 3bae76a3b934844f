# What `cmake --install` puts where, and the release packages CPack makes from it:
# a .deb for Linux, a .zip for Windows, a .zip of the web page with the WebAssembly engine,
# and for a static build a .tar.gz that runs on any Linux of its processor.

# Debian's names for the processors, which the packages and archives carry.
set(kovraArchOf_x86_64 amd64)
set(kovraArchOf_aarch64 arm64)
set(kovraArchOf_armv7l armhf)
set(kovraArch ${kovraArchOf_${CMAKE_SYSTEM_PROCESSOR}})

if(EMSCRIPTEN)
    # The page's static files at the top (web/CMakeLists.txt installs them), for any web
    # server that sends the two cross-origin isolation headers the README names.
    install(FILES README.md LICENSE DESTINATION .)
elseif(WIN32)
    # A zip a user unpacks anywhere: the executable at the top, with texts Notepad opens.
    set(KOVRA_INSTALL_BINDIR .)
    install(FILES README.md DESTINATION . RENAME README.txt)
    install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
elseif(KOVRA_STATIC)
    # A folder a user unpacks anywhere, on any distribution: the executable at the top, which
    # needs no library of the system, beside the README and the licence.
    set(KOVRA_INSTALL_BINDIR .)
    install(FILES README.md LICENSE DESTINATION .)
else()
    # Chess engines go where Debian puts its own (/usr/games, /usr/local/games): on the
    # default PATH and where GUIs look for them.
    set(KOVRA_INSTALL_BINDIR games CACHE STRING "Where `cmake --install` puts the executable")
    # The manual page and the changelog are installed compressed, as Debian's are; gzip -n
    # leaves out the name and time stamp, so a rebuild gives the same bytes.
    find_program(KOVRA_GZIP gzip REQUIRED)
    file(STRINGS ${PROJECT_SOURCE_DIR}/doc/changelog kovraChangelogTop LIMIT_COUNT 1)
    string(FIND "${kovraChangelogTop}" "kovra (${PROJECT_VERSION}) " kovraEntryAt)
    if(NOT kovraEntryAt EQUAL 0)
        message(FATAL_ERROR "doc/changelog starts with \"${kovraChangelogTop}\": "
                            "add an entry for version ${PROJECT_VERSION} at its top")
    endif()
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/doc)
    set(kovraCompressed)
    foreach(doc kovra.6 changelog)
        add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/doc/${doc}.gz
            COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/doc/${doc} doc/${doc}
            COMMAND ${KOVRA_GZIP} -9nf doc/${doc}
            DEPENDS ${PROJECT_SOURCE_DIR}/doc/${doc}
            WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
            VERBATIM)
        list(APPEND kovraCompressed ${CMAKE_BINARY_DIR}/doc/${doc}.gz)
    endforeach()
    add_custom_target(compressed_docs ALL DEPENDS ${kovraCompressed})
    install(FILES ${CMAKE_BINARY_DIR}/doc/kovra.6.gz DESTINATION share/man/man6)
    install(FILES ${CMAKE_BINARY_DIR}/doc/changelog.gz README.md DESTINATION share/doc/kovra)
    install(FILES LICENSE DESTINATION share/doc/kovra RENAME copyright)
endif()

set(CPACK_PACKAGE_NAME kovra)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quellmar and the KOVRA developers")
# The project has no mail address of its own, and the maintainer is the group, not a person.
# An address in the reserved .invalid domain says plainly that it reaches no one, where an
# invented one might reach a stranger; questions and reports go to the project's issues.
set(CPACK_PACKAGE_CONTACT "KOVRA developers <developers@kovra.invalid>")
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
elseif(KOVRA_STATIC)
    if(NOT kovraArch)
        message(FATAL_ERROR "no archive name known for ${CMAKE_SYSTEM_PROCESSOR}")
    endif()
    set(CPACK_GENERATOR TGZ)
    set(CPACK_SYSTEM_NAME linux-${kovraArch})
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
    if(NOT CMAKE_CROSSCOMPILING)
        set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    else()
        # Debian's name for the target processor; the host's is only right for a native build.
        if(NOT kovraArch)
            message(FATAL_ERROR "no Debian architecture known for ${CMAKE_SYSTEM_PROCESSOR}")
        endif()
        set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${kovraArch})
        # The cross libraries carry no symbol files for the target, so dpkg-shlibdeps would
        # name the cross-toolchain packages. Written out instead, as the target system names
        # them: the newest symbol versions the binary takes are GLIBC_2.34 and GLIBCXX_3.4.30
        # (GCC 12's C++ library), the same as the amd64 build's (.ci/run compares the C
        # library's with the binary). On 32-bit ARM the binary also takes the unwinder and
        # 64-bit integer helpers of GCC_3.5 from libgcc_s.
        set(kovraGccS 3.0)
        if(kovraArch STREQUAL "armhf")
            set(kovraGccS 3.5)
        endif()
        set(CPACK_DEBIAN_PACKAGE_DEPENDS
            "libc6 (>= 2.34), libgcc-s1 (>= ${kovraGccS}), libstdc++6 (>= 12)")
    endif()
endif()

include(CPack)
