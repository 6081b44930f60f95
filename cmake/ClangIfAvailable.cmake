# Toolchain file of the fuzz preset: clang++ when it is on the PATH, for libFuzzer; otherwise
# the default compiler, and the fuzz targets are left out. A compiler given with
# -DCMAKE_CXX_COMPILER is kept.
if(NOT CMAKE_CXX_COMPILER)
  find_program(GRIDCLIP_CLANGXX clang++ NO_CACHE NO_DEFAULT_PATH PATHS ENV PATH)
  if(GRIDCLIP_CLANGXX)
    set(CMAKE_CXX_COMPILER "${GRIDCLIP_CLANGXX}")
  endif()
endif()
