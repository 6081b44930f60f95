# Applies AddressSanitizer and UndefinedBehaviorSanitizer to every target when
# GRIDCLIP_SANITIZE is on. Undefined behaviour aborts instead of printing and going on.
if(GRIDCLIP_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

# GRIDCLIP_BUILD_FUZZERS instruments every target for libFuzzer's coverage feedback and runs it
# under the same sanitizers; the fuzz targets themselves link libFuzzer's main (tests/fuzz).
# libFuzzer comes with clang: without it GRIDCLIP_WITH_LIBFUZZER is off and the fuzz targets
# are left out.
set(GRIDCLIP_WITH_LIBFUZZER OFF)
if(GRIDCLIP_BUILD_FUZZERS)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(STATUS "The compiler is ${CMAKE_CXX_COMPILER_ID}, not clang: the fuzz targets are "
                   "left out (Debian: clang libclang-rt-14-dev, then configure with --fresh)")
  else()
    include(CheckCXXSourceCompiles)
    include(CMakePushCheckState)
    cmake_push_check_state(RESET)
    set(CMAKE_REQUIRED_FLAGS "-fsanitize=fuzzer,address,undefined")
    set(CMAKE_REQUIRED_LINK_OPTIONS -fsanitize=fuzzer,address,undefined)
    set(CMAKE_REQUIRED_QUIET ON)
    check_cxx_source_compiles(
      "#include <cstddef>
      #include <cstdint>
      extern \"C\" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }"
      GRIDCLIP_LIBFUZZER_LINKS)
    cmake_pop_check_state()
    if(GRIDCLIP_LIBFUZZER_LINKS)
      set(GRIDCLIP_WITH_LIBFUZZER ON)
    else()
      message(STATUS "clang's libFuzzer and sanitizer runtimes not found: the fuzz targets are "
                     "left out (Debian: libclang-rt-14-dev, then configure with --fresh)")
    endif()
  endif()
endif()
if(GRIDCLIP_WITH_LIBFUZZER)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  # Text blocks of 61 bytes instead of 1 MB: the short fuzz inputs then cross block ends.
  add_compile_definitions(GRIDCLIP_FUZZ_BLOCK_SIZE=61)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
