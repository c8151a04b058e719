# The catalogues of the programs' own texts: po/LANG.po compiled by msgfmt
# into <build>/locale/LANG/LC_MESSAGES/juhuocang.mo, where a program run from
# its build tree finds it, and installed as share/locale/LANG/LC_MESSAGES/
# juhuocang.mo beside bin, where an installed program finds it.
find_program(JHC_MSGFMT msgfmt REQUIRED)
set(jhc_catalogues "")
foreach(language IN ITEMS zh_CN)
  set(po ${PROJECT_SOURCE_DIR}/po/${language}.po)
  set(mo ${PROJECT_BINARY_DIR}/locale/${language}/LC_MESSAGES/juhuocang.mo)
  add_custom_command(OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/locale/${language}/LC_MESSAGES
    COMMAND ${JHC_MSGFMT} --check --output-file=${mo} ${po}
    DEPENDS ${po}
    COMMENT "Compiling the ${language} catalogue")
  install(FILES ${mo} DESTINATION ${CMAKE_INSTALL_DATADIR}/locale/${language}/LC_MESSAGES)
  list(APPEND jhc_catalogues ${mo})
endforeach()
add_custom_target(juhuocang-catalogues ALL DEPENDS ${jhc_catalogues})
