# The warning flags of our own targets. JHC_WERROR makes them errors; the
# test command (and so the CI) turns it on, a developer's build leaves it off.
option(JHC_WERROR "Treat the warnings of our own targets as errors" OFF)

function(jhc_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  # The mutexes named in core/thread_annotations.hpp are checked where clang builds.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE -Wthread-safety)
  endif()
  if(JHC_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
