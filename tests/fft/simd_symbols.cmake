# tests/fft/simd_symbols.cmake: the version 2 libraries hold no SIMD kernel; the SIMD library defines them all.
#
# cmake -DNM=nm -DEDITION2_LIBS="a.a|b.a|..." -DSIMD_LIB=libzyntrel_fft_simd.a -P simd_symbols.cmake
# Fails when a library of the version 2 set references or defines a symbol of
# the SIMD kernels (Sse*, Sse2*, Amd3DNow*, InstallSimdKernels), or when the
# SIMD library lacks the definition of one of them.

set(simdName "(Sse[A-Za-z0-9]*|Amd3DNow[A-Za-z0-9]*|InstallSimdKernels)")

function(read_symbols lib out)
  if(NOT EXISTS "${lib}")
    message(FATAL_ERROR "${lib} is not built")
  endif()
  execute_process(COMMAND "${NM}" -C "${lib}" OUTPUT_VARIABLE text RESULT_VARIABLE rc ERROR_QUIET)
  if(NOT rc EQUAL 0 OR text STREQUAL "")
    message(FATAL_ERROR "${NM} could not read ${lib}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

string(REPLACE "|" ";" edition2Libs "${EDITION2_LIBS}")
set(failed 0)
foreach(lib IN LISTS edition2Libs)
  read_symbols("${lib}" text)
  string(REGEX MATCHALL "[^\n]* [A-Za-z] ${simdName}\\([^\n]*" found "${text}")
  foreach(line IN LISTS found)
    message(SEND_ERROR "${lib}: ${line}")
    set(failed 1)
  endforeach()
endforeach()

read_symbols("${SIMD_LIB}" text)
foreach(name SseButterfly2SP SseButterfly4SP Amd3DNowButterfly1SP Amd3DNowButterfly2SP
             Amd3DNowButterfly4SP Sse2Butterfly1DP Sse2Butterfly2DP Sse2Butterfly4DP
             Sse2PermuteDP InstallSimdKernels)
  if(NOT text MATCHES " T ${name}\\(")
    message(SEND_ERROR "${SIMD_LIB} does not define ${name}")
    set(failed 1)
  endif()
endforeach()

if(failed)
  message(FATAL_ERROR "the version 2 libraries must not reach the SIMD kernels")
endif()
