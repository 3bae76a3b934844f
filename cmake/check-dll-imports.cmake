# cmake -DOBJDUMP=<objdump> -DEXE=<file.exe> -P check-dll-imports.cmake
# Fails unless every DLL the executable imports ships with Windows itself: a build that
# needs MinGW's libstdc++, libgcc or winpthread DLLs would not start on a user's machine.
cmake_minimum_required(VERSION 3.25)
set(systemDlls kernel32.dll msvcrt.dll winmm.dll advapi32.dll bcrypt.dll user32.dll ws2_32.dll)

execute_process(COMMAND ${OBJDUMP} -p ${EXE} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "${OBJDUMP} -p ${EXE} failed")
endif()
string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${dump}")
if(NOT imports)
    message(FATAL_ERROR "no DLL imports found in ${EXE}: not a Windows executable?")
endif()
foreach(line IN LISTS imports)
    string(REPLACE "DLL Name: " "" dll "${line}")
    string(TOLOWER "${dll}" dll)
    if(NOT dll IN_LIST systemDlls)
        message(FATAL_ERROR "${EXE} needs ${dll}, which Windows does not ship")
    endif()
    message(STATUS "imports ${dll}")
endforeach()
