# PE32+ DLLs cross-compiled with Debian's mingw-w64 (x86_64-w64-mingw32-gcc):
# our skin library and the images the loader tests build. They link no C
# runtime and import only from host modules described by .def files.
option(JHC_CROSS_COMPILE_DLLS "Build the skin library and the loader's test DLLs when mingw-w64 is there" ON)
find_program(JHC_MINGW_CC x86_64-w64-mingw32-gcc)
find_program(JHC_MINGW_DLLTOOL x86_64-w64-mingw32-dlltool)
if(JHC_CROSS_COMPILE_DLLS AND JHC_MINGW_CC AND JHC_MINGW_DLLTOOL)
  set(JHC_HAVE_MINGW TRUE)
else()
  set(JHC_HAVE_MINGW FALSE)
endif()

set(JHC_MINGW_CFLAGS -std=c11 -O2 -Wall -Wextra -Werror -ffreestanding -fno-stack-protector -mno-stack-arg-probe
    -fno-tree-loop-distribute-patterns -fno-asynchronous-unwind-tables)

# jhc_mingw_dll(OUTPUT file ENTRY symbol DEF host.def [more.def...] SOURCES a.c ... [INCLUDES dir...]
#               [IMAGE_BASE address])
function(jhc_mingw_dll)
  cmake_parse_arguments(ARG "" "OUTPUT;ENTRY;IMAGE_BASE" "DEF;SOURCES;INCLUDES" ${ARGN})
  get_filename_component(stem ${ARG_OUTPUT} NAME_WE)
  set(import_libs "")
  foreach(def IN LISTS ARG_DEF)
    get_filename_component(def_stem ${def} NAME_WE)
    set(lib ${CMAKE_CURRENT_BINARY_DIR}/${stem}-${def_stem}.a)
    add_custom_command(OUTPUT ${lib}
      COMMAND ${JHC_MINGW_DLLTOOL} -d ${def} -l ${lib}
      DEPENDS ${def} VERBATIM)
    list(APPEND import_libs ${lib})
  endforeach()
  set(include_flags "")
  foreach(dir IN LISTS ARG_INCLUDES)
    list(APPEND include_flags -I${dir})
  endforeach()
  set(link_flags -Wl,--entry,${ARG_ENTRY} -Wl,--no-insert-timestamp)
  if(ARG_IMAGE_BASE)
    list(APPEND link_flags -Wl,--image-base,${ARG_IMAGE_BASE})
  endif()
  add_custom_command(OUTPUT ${ARG_OUTPUT}
    COMMAND ${JHC_MINGW_CC} ${JHC_MINGW_CFLAGS} ${include_flags} -shared -nostdlib -nostartfiles
            ${link_flags} -o ${ARG_OUTPUT} ${ARG_SOURCES} ${import_libs}
    DEPENDS ${ARG_SOURCES} ${import_libs} ${ARG_DEF}
    COMMENT "Cross-compiling ${stem}.dll"
    VERBATIM)
endfunction()

# jhc_embed_bytes(OUTPUT file.cpp NAMESPACE ns FUNCTION name INPUT file): a C++
# source defining `std::span<const std::uint8_t> ns::name()` over the file's bytes.
function(jhc_embed_bytes)
  cmake_parse_arguments(ARG "" "OUTPUT;NAMESPACE;FUNCTION;INPUT" "" ${ARGN})
  add_custom_command(OUTPUT ${ARG_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${ARG_INPUT} -DOUTPUT=${ARG_OUTPUT} -DNAMESPACE=${ARG_NAMESPACE}
            -DFUNCTION=${ARG_FUNCTION} -P ${PROJECT_SOURCE_DIR}/cmake/EmbedBytes.cmake
    DEPENDS ${ARG_INPUT} ${PROJECT_SOURCE_DIR}/cmake/EmbedBytes.cmake
    VERBATIM)
endfunction()
