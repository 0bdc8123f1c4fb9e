# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 compilers; the -posix ones, whose
# C++ library has std::thread and std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(PONDREL_MINGW x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${PONDREL_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PONDREL_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${PONDREL_MINGW}-windres)
set(CMAKE_AR ${PONDREL_MINGW}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${PONDREL_MINGW}-gcc-ranlib-posix CACHE FILEPATH "")

# Headers, libraries and packages from the target's sysroot (and the prefixes a build adds
# to CMAKE_FIND_ROOT_PATH); programs from the host.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${PONDREL_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
