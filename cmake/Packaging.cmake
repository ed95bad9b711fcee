# What `cmake --install` puts beside the programs and the tables, and the packages CPack
# makes of it: `cpack -G DEB` and `cpack -G TGZ` in a release build folder.
set(MI_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/magicitems)
set(MAGICITEMS_PACKAGE_MAINTAINER "Magic Items authors <magicitems@example.org>" CACHE STRING
  "The packages' maintainer, as Name <address>; also named in the copyright file and the changelog")

# The manual pages and the changelog are installed gzipped, as Debian keeps them; -n keeps
# the file's name and time out of the archive, so the same sources give the same bytes.
find_program(MI_GZIP gzip REQUIRED)
set(MI_GZIPPED_DIR ${PROJECT_BINARY_DIR}/gzipped)
set(MI_GZIPPED)
function(mi_gzipped source name)
  set(copy ${MI_GZIPPED_DIR}/${name})
  add_custom_command(OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
    COMMAND ${MI_GZIP} -n -9 -f ${copy}
    DEPENDS ${source}
    COMMENT "Compressing ${name}"
    VERBATIM)
  set(MI_GZIPPED ${MI_GZIPPED} ${copy}.gz PARENT_SCOPE)
endfunction()

foreach(program magicitems magicitems-tables)
  mi_gzipped(${PROJECT_SOURCE_DIR}/docs/${program}.1 ${program}.1)
  install(FILES ${MI_GZIPPED_DIR}/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  # Loaded by bash-completion when the program's name is first completed.
  install(FILES ${PROJECT_SOURCE_DIR}/completion/${program}.bash
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions RENAME ${program})
endforeach()

# A systemd user unit for the service, installed where systemd looks for the units of
# every user's session and never enabled by the package itself.
if(MI_BUILD_SERVE)
  install(FILES ${PROJECT_SOURCE_DIR}/serve/magicitems.service DESTINATION lib/systemd/user)
endif()

# The changelog's first entry must be this version's, or the package would describe
# another release than the one it holds.
set(mi_changelog_in ${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in)
file(STRINGS ${mi_changelog_in} mi_changelog_top LIMIT_COUNT 1)
if(NOT mi_changelog_top MATCHES "^magicitems \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "cmake/debian/changelog.in begins '${mi_changelog_top}'; "
    "its first entry must be for version ${PROJECT_VERSION}")
endif()
configure_file(${mi_changelog_in} ${PROJECT_BINARY_DIR}/debian/changelog @ONLY)
# A package whose version has no Debian revision is native: its one changelog is
# changelog.gz, not changelog.Debian.gz.
mi_gzipped(${PROJECT_BINARY_DIR}/debian/changelog changelog)

# The licence goes in once, as the copyright file in Debian's machine-readable form,
# its text taken from LICENSE so that the two cannot drift apart.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE mi_license)
if(NOT mi_license MATCHES "Copyright \\(c\\) ([^\n]+)")
  message(FATAL_ERROR "LICENSE has no 'Copyright (c) ...' line")
endif()
set(MI_COPYRIGHT ${CMAKE_MATCH_1})
string(FIND "${mi_license}" "Permission is hereby granted" mi_start)
string(SUBSTRING "${mi_license}" ${mi_start} -1 mi_license)
string(STRIP "${mi_license}" mi_license)
# A field's further lines start with a space, and an empty one is a lone dot.
string(REPLACE "\n\n" "\n.\n" mi_license "${mi_license}")
string(REPLACE "\n" "\n " MI_LICENSE_TEXT " ${mi_license}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/copyright.in ${PROJECT_BINARY_DIR}/debian/copyright @ONLY)

add_custom_target(gzipped_docs ALL DEPENDS ${MI_GZIPPED})
install(FILES README.md ${PROJECT_BINARY_DIR}/debian/copyright ${MI_GZIPPED_DIR}/changelog.gz
  DESTINATION ${MI_DOC_DIR})

# A stripped install (cpack strips) also drops the compiler's .comment section, as
# Debian's dh_strip does: it names the compiler and nothing else.
if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF" AND CMAKE_OBJCOPY)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      foreach(program magicitems magicitems-tables)
        execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
          COMMAND_ERROR_IS_FATAL ANY)
      endforeach()
    endif()")
endif()

# A project that takes Magic Items in as a part makes its own packages.
if(NOT PROJECT_IS_TOP_LEVEL)
  return()
endif()

set(CPACK_PACKAGE_NAME magicitems)
set(CPACK_PACKAGE_VENDOR "the Magic Items authors")
set(CPACK_PACKAGE_CONTACT "${MAGICITEMS_PACKAGE_MAINTAINER}")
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
set(CPACK_STRIP_FILES ON)

# The source tarball (`cpack --config CPackSourceConfig.cmake`), the upstream tarball a
# Debian source package is made from: the sources as committed, without builds, the
# packages npm installs, or the Debian packaging, which a source package keeps apart.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME magicitems-${PROJECT_VERSION})
# (The patterns are regular expressions; a dot in the folder's name matches itself too.)
set(CPACK_SOURCE_IGNORE_FILES
  "^${PROJECT_SOURCE_DIR}/\\\\.git" "^${PROJECT_SOURCE_DIR}/build/" "^${PROJECT_SOURCE_DIR}/debian/"
  "/node_modules/" "~$" "\\\\.swp$")

# The package-time check of the prefix and the time stamps of the packages' files.
file(STRINGS ${mi_changelog_in} mi_changelog_date REGEX "^ -- ")
string(REGEX REPLACE "^ -- .*  " "" mi_changelog_date "${mi_changelog_date}")
execute_process(COMMAND date -d "${mi_changelog_date}" +%s
  OUTPUT_VARIABLE MI_CHANGELOG_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
configure_file(${PROJECT_SOURCE_DIR}/cmake/CPackProjectConfig.cmake.in
  ${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake)

# The Debian package.
# It puts everything under /usr, whatever prefix the build was configured with, so cpack
# refuses to make it from a build for another prefix (the package preset is for /usr).
# Section misc: a game master's aid plays no game itself, so not games (whose programs
# belong in /usr/games, off root's PATH, with their data in /usr/share/games, outside
# the XDG search for the tables), and it is no system utility either.
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MAGICITEMS_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

include(CPack)
