# SPDX-License-Identifier: GPL-3.0-or-later
# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers. The posix
# flavour is the one whose runtime has std::thread and std::mutex, which Qt and
# the programs use.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(kkt_mingw_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${kkt_mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${kkt_mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${kkt_mingw_triplet}-windres)

# Libraries and headers come from the MinGW tree only, never from the build
# machine's /usr; programs run during the build are the build machine's own.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${kkt_mingw_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
