# The warning flags of our own targets. JHC_WERROR makes them errors; the
# test command (and so the CI) turns it on, a developer's build leaves it off.
option(JHC_WERROR "Treat the warnings of our own targets as errors" OFF)

function(jhc_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(JHC_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
