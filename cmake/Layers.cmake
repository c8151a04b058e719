# The core's layers as libraries. Each domain folder of src/ is one static
# library that sees only its own headers and those of the domains it links:
# its include path is a folder of the build tree holding one link to its own
# source folder, and the include paths of the domains it depends on come with
# those libraries. A header of a domain above (text including collect, say)
# is therefore not found, and the build fails where the wrong include is.
#
#   jhc_domain(NAME SOURCES a.cpp ... DEPENDS lower domains ... LIBS external targets ...)
function(jhc_domain name)
  cmake_parse_arguments(D "" "" "SOURCES;DEPENDS;LIBS" ${ARGN})
  add_library(jhc-${name} STATIC ${D_SOURCES})
  jhc_own_headers(jhc-${name} ${name})
  set(deps "")
  foreach(dep IN LISTS D_DEPENDS)
    list(APPEND deps jhc-${dep})
  endforeach()
  target_link_libraries(jhc-${name} PUBLIC ${deps} ${D_LIBS})
  jhc_gbk_literals(jhc-${name})
  jhc_warnings(jhc-${name})
  set_property(GLOBAL APPEND PROPERTY JHC_DOMAINS ${name})
endfunction()

# Gives target the include folder that shows the headers of the current
# source folder, and only those, as "<name>/header.hpp" (name may be a path,
# "app/widgets").
function(jhc_own_headers target name)
  string(REPLACE "/" "-" tree_name ${name})
  set(tree ${PROJECT_BINARY_DIR}/layers/${tree_name})
  get_filename_component(parent ${tree}/${name} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${tree}/${name})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${tree}/${name} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${tree})
endfunction()
