# Cross build of the Windows program: 32-bit mingw-w64 with the posix thread model.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(ZINT_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${ZINT_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZINT_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZINT_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${ZINT_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# ctest runs the Windows test programs through Wine with the project's own prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)
