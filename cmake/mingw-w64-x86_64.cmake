# Cross-compiling for 64-bit Windows with Debian's mingw-w64. The posix-threads compiler is
# the one with std::thread and std::mutex; the win32-threads default has neither.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(OLMA_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${OLMA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${OLMA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${OLMA_MINGW_TRIPLE}-windres)

# Libraries and headers come from the Windows side only (mingw's own folder and the Qt for
# Windows given in CMAKE_PREFIX_PATH); programs, such as Qt's host tools, from the build machine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${OLMA_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Qt for Windows (scripts/windows-qt.sh) is a root of the Windows side as well.
if(OLMA_QT_WINDOWS)
  list(APPEND CMAKE_FIND_ROOT_PATH ${OLMA_QT_WINDOWS})
endif()
