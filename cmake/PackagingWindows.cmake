# The Windows zip: `cpack -G ZIP` in the windows build folder makes
# magicitems-<version>-win64.zip, with both programs, the tables, the README and a short
# README.txt for Windows, the licence and the manual pages as HTML.
find_program(MI_MANDOC mandoc REQUIRED)
# The pages as the Windows build has them: the parts that describe Unix (folders, the
# terminal, signals, examples) put as docs/windows/*.sections has them.
set(mi_manual_pages)
foreach(page magicitems magicitems-tables)
  set(windows_page ${PROJECT_BINARY_DIR}/docs/${page}.1)
  set(html ${PROJECT_BINARY_DIR}/docs/${page}.html)
  add_custom_command(OUTPUT ${html}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/docs
    COMMAND ${MI_NODE} ${PROJECT_SOURCE_DIR}/docs/windows/windows_page.mjs ${PROJECT_SOURCE_DIR}/docs/${page}.1
      ${PROJECT_SOURCE_DIR}/docs/windows/${page}.sections ${windows_page}
    COMMAND ${MI_MANDOC} -Thtml -Ostyle=none ${windows_page} > ${html}
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/${page}.1 ${PROJECT_SOURCE_DIR}/docs/windows/${page}.sections
      ${PROJECT_SOURCE_DIR}/docs/windows/windows_page.mjs
    COMMENT "Manual page ${page} as HTML, as the Windows build has it")
  list(APPEND mi_manual_pages ${html})
endforeach()
add_custom_target(manual_pages_html ALL DEPENDS ${mi_manual_pages})
install(FILES ${mi_manual_pages} DESTINATION docs)
# A short README for Windows with Windows' line ends, for Notepad, beside the long one.
set(mi_readme_txt ${PROJECT_BINARY_DIR}/README.txt)
add_custom_command(OUTPUT ${mi_readme_txt}
  COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/docs/windows/README.txt -DOUT=${mi_readme_txt}
    -P ${PROJECT_SOURCE_DIR}/cmake/windows/CrLf.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/windows/README.txt ${PROJECT_SOURCE_DIR}/cmake/windows/CrLf.cmake
  COMMENT "README.txt with CR LF line ends")
add_custom_target(readme_txt ALL DEPENDS ${mi_readme_txt})
install(FILES README.md LICENSE ${mi_readme_txt} DESTINATION .)

set(CPACK_PACKAGE_NAME magicitems)
set(CPACK_PACKAGE_VENDOR "the Magic Items authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_FILE_NAME magicitems-${PROJECT_VERSION}-win64)
set(CPACK_GENERATOR ZIP)
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_STRIP_FILES ON)
include(CPack)
