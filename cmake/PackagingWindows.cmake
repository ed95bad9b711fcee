# The Windows zip: `cpack -G ZIP` in the windows build folder makes
# magicitems-<version>-win64.zip, with both programs, the tables, the README, the licence
# and the manual pages as HTML.
find_program(MI_MANDOC mandoc REQUIRED)
set(mi_manual_pages)
foreach(page magicitems magicitems-tables)
  set(html ${PROJECT_BINARY_DIR}/docs/${page}.html)
  add_custom_command(OUTPUT ${html}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/docs
    COMMAND ${MI_MANDOC} -Thtml -Ostyle=none ${PROJECT_SOURCE_DIR}/docs/${page}.1 > ${html}
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/${page}.1
    COMMENT "Manual page ${page} as HTML")
  list(APPEND mi_manual_pages ${html})
endforeach()
add_custom_target(manual_pages_html ALL DEPENDS ${mi_manual_pages})
install(FILES ${mi_manual_pages} DESTINATION docs)
install(FILES README.md LICENSE DESTINATION .)

set(CPACK_PACKAGE_NAME magicitems)
set(CPACK_PACKAGE_VENDOR "the Magic Items authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_FILE_NAME magicitems-${PROJECT_VERSION}-win64)
set(CPACK_GENERATOR ZIP)
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_STRIP_FILES ON)
include(CPack)
