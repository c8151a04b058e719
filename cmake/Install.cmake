# What `cmake --install` puts where: the three programs in bin (juhuocang-cli
# finds juhuocang-cli-web beside itself), the menu entry, the icon in the
# hicolor theme, and under share/juhuocang our pages (where the programs look
# for them: <bin>/../share/juhuocang/pages) and the documented example
# start-up configuration.
include(GNUInstallDirs)

foreach(program IN ITEMS juhuocang juhuocang-cli juhuocang-cli-web)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

install(DIRECTORY ${PROJECT_SOURCE_DIR}/share/pages/ DESTINATION ${CMAKE_INSTALL_DATADIR}/juhuocang/pages)
install(FILES ${PROJECT_SOURCE_DIR}/docs/startup.example.ini ${PROJECT_SOURCE_DIR}/docs/services.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/juhuocang)
install(FILES ${PROJECT_SOURCE_DIR}/share/juhuocang.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

set(jhc_icon_svg ${PROJECT_SOURCE_DIR}/src/app/widgets/resources/program_icon.svg)
install(FILES ${jhc_icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME juhuocang.svg)

# The bitmap sizes menus ask for, drawn from the same picture at build time.
find_program(JHC_RSVG_CONVERT rsvg-convert)
if(JHC_RSVG_CONVERT)
  set(jhc_icon_pngs "")
  foreach(size IN ITEMS 48 128)
    set(png ${PROJECT_BINARY_DIR}/icons/${size}x${size}/juhuocang.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icons/${size}x${size}
      COMMAND ${JHC_RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${jhc_icon_svg}
      DEPENDS ${jhc_icon_svg}
      COMMENT "Drawing the ${size}x${size} program icon")
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    list(APPEND jhc_icon_pngs ${png})
  endforeach()
  add_custom_target(juhuocang-icons ALL DEPENDS ${jhc_icon_pngs})
else()
  message(STATUS "rsvg-convert (librsvg2-bin) not found: the 48 and 128 pixel icons are not drawn or installed")
endif()
