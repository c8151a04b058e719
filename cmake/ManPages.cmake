# The manual pages juhuocang(1) and juhuocang-cli(1), in English and Chinese,
# made at build time from each program's --help (man/make-man-page.py), so
# they name every option the program has, and the page templates in man/;
# installed gzipped under share/man/man1 and share/man/zh_CN/man1. The
# copyright file, the changelog and README go to share/doc/juhuocang.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(JHC_GZIP gzip REQUIRED)

if(TARGET juhuocang AND TARGET juhuocang-cli)
  set(jhc_man_pages "")
  foreach(program IN ITEMS juhuocang juhuocang-cli)
    foreach(language IN ITEMS en zh_CN)
      if(language STREQUAL "en")
        set(template ${PROJECT_SOURCE_DIR}/man/${program}.1.in)
        set(locale C.UTF-8)
        set(folder man1)
      else()
        set(template ${PROJECT_SOURCE_DIR}/man/${program}.${language}.1.in)
        set(locale ${language}.UTF-8)
        set(folder ${language}/man1)
      endif()
      set(page ${PROJECT_BINARY_DIR}/man/${folder}/${program}.1)
      add_custom_command(OUTPUT ${page}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man/${folder}
        COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/man/make-man-page.py $<TARGET_FILE:${program}> ${locale}
                ${template} ${page}
        COMMAND ${JHC_GZIP} -9nf ${page}
        DEPENDS ${program} ${template} ${PROJECT_SOURCE_DIR}/man/make-man-page.py ${jhc_catalogues}
        COMMENT "Writing the manual page ${folder}/${program}.1")
      install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/${folder})
      list(APPEND jhc_man_pages ${page}.gz)
    endforeach()
  endforeach()
  add_custom_target(juhuocang-man-pages ALL DEPENDS ${jhc_man_pages})
endif()

set(jhc_changelog ${PROJECT_BINARY_DIR}/doc/changelog.gz)
add_custom_command(OUTPUT ${jhc_changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/doc
  COMMAND ${JHC_GZIP} -9nc ${PROJECT_SOURCE_DIR}/share/doc/changelog > ${jhc_changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/share/doc/changelog
  COMMENT "Compressing the changelog")
add_custom_target(juhuocang-changelog ALL DEPENDS ${jhc_changelog})
install(FILES ${PROJECT_SOURCE_DIR}/share/doc/copyright ${PROJECT_SOURCE_DIR}/README.md ${jhc_changelog}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
