# The one place that decides how Chinese literals become bytes in the program.
# Sources stay UTF-8; the compiler writes every narrow literal of the target as
# GBK bytes. The execution charset is named GB18030, which encodes every
# character GBK has with GBK's own bytes and, unlike GBK, also covers the odd
# non-GBK literal inside system headers (the micro sign in <chrono>).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  function(jhc_gbk_literals target)
    target_compile_options(${target} PRIVATE -finput-charset=UTF-8 -fexec-charset=GB18030)
  endfunction()
else()
  # Compilers without an execution charset (clang) build generated copies of
  # the sources whose literals are written as escapes of the same bytes.
  include(GbkLiteralCopies)
endif()
