# What `cmake --install` puts beside the programs and the tables, and the packages CPack
# makes of it: `cpack -G DEB` and `cpack -G TGZ` in a release build folder.
set(MI_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/magicitems)
install(FILES docs/magicitems.1 docs/magicitems-tables.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md LICENSE DESTINATION ${MI_DOC_DIR})

# A project that takes Magic Items in as a part makes its own packages.
if(NOT PROJECT_IS_TOP_LEVEL)
  return()
endif()

set(CPACK_PACKAGE_NAME magicitems)
set(CPACK_PACKAGE_VENDOR "the Magic Items authors")
set(CPACK_PACKAGE_CONTACT "the Magic Items authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
  "A table-side aid for the game master of a fantasy role-playing game,
full-screen in an 80 x 25 colour text screen in a terminal: it rolls how many
magic items a player character owns, and generates random magic items from
thirty item tables and intelligent weapons.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_PACKAGE_FILE_NAME magicitems-${PROJECT_VERSION}-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_STRIP_FILES ON)

# The package puts everything under /usr, whatever prefix the build was configured with;
# the tables are found there through the XDG default /usr/share in any case. Configure
# with -DCMAKE_INSTALL_PREFIX=/usr to have the programs' own compiled-in folder match.
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

include(CPack)
