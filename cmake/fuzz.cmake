# Flags of the fuzz build: every library is instrumented for libFuzzer's
# coverage and built with AddressSanitizer and UBSan; targets add the fuzzer
# main when they link.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "The fuzz build needs clang (make fuzz sets it)")
endif()
set(LODRIX_SANITIZERS "-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer")
string(APPEND CMAKE_C_FLAGS " ${LODRIX_SANITIZERS} -fsanitize=fuzzer-no-link")
string(APPEND CMAKE_CXX_FLAGS " ${LODRIX_SANITIZERS} -fsanitize=fuzzer-no-link")

# A fuzz target is one file, fuzz/<name>.cpp, built as fuzz_<name>; its seeds
# are in fuzz/seeds/<name>/. ROUNDS only counts in the ordinary build.
function(lodrix_fuzz_target name)
  cmake_parse_arguments(ARG "" "ROUNDS" "DEPENDS" ${ARGN})
  add_executable(fuzz_${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPENDS})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(lodrix_fuzz fuzz_${name})
endfunction()
