# The Windows console build (cmake --preset windows): magicitems.exe and
# magicitems-tables.exe, linked statically, the tables made by the table tool itself under
# wine, the tests run under wine, and the zip.

# Standard streams and files opened by the C runtime in binary mode, as on Linux: the
# programs' listings, messages and files have the same bytes on both.
foreach(program magicitems magicitems-tables)
  target_sources(${program} PRIVATE ${PROJECT_SOURCE_DIR}/platform/windows/binary_streams.cpp)
  set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
endforeach()

# An icon and version information in each program, from a resource file through windres;
# the icon is drawn from the title art at build time, as the page's icons are.
find_program(MI_NODE NAMES node nodejs REQUIRED)
set(MI_RC_ICON ${PROJECT_BINARY_DIR}/magicitems.ico)
add_custom_command(OUTPUT ${MI_RC_ICON}
  COMMAND ${MI_NODE} ${PROJECT_SOURCE_DIR}/platform/web/icons.mjs
    ${PROJECT_SOURCE_DIR}/data/title_image.cpp ${PROJECT_BINARY_DIR} ico
  DEPENDS ${PROJECT_SOURCE_DIR}/platform/web/icons.mjs ${PROJECT_SOURCE_DIR}/data/title_image.cpp
  COMMENT "The programs' icon from the title art"
  VERBATIM)
add_custom_target(program_icon DEPENDS ${MI_RC_ICON})
enable_language(RC)
set(mi_description_magicitems "Magic Items: random magic items and intelligent weapons")
set(mi_description_magicitems-tables "Magic Items table tool: read, write and check the item tables")
foreach(program magicitems magicitems-tables)
  set(MI_RC_NAME ${program})
  set(MI_RC_DESCRIPTION ${mi_description_${program}})
  set(resources ${PROJECT_BINARY_DIR}/${program}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/program.rc.in ${resources} @ONLY)
  target_sources(${program} PRIVATE ${resources})
  set_source_files_properties(${resources} TARGET_DIRECTORY ${program} PROPERTIES OBJECT_DEPENDS ${MI_RC_ICON})
  add_dependencies(${program} program_icon)
endforeach()

# One wine prefix for the build and its test run, made before the first program runs:
# wine makes it on first use, and several programs starting at once would race for it.
set(MI_WINE_PREFIX ${PROJECT_BINARY_DIR}/wine)
add_custom_command(OUTPUT ${MI_WINE_PREFIX}/system.reg
  COMMAND /usr/bin/env WINEPREFIX=${MI_WINE_PREFIX} WINEDEBUG=-all /usr/lib/wine/wine64 wineboot --init
  COMMAND /usr/bin/env WINEPREFIX=${MI_WINE_PREFIX} /usr/lib/wine/wineserver --wait
  COMMENT "Making the wine prefix for the Windows programs (once, about 30 s)"
  VERBATIM)
add_custom_target(wine_prefix DEPENDS ${MI_WINE_PREFIX}/system.reg)
add_dependencies(item_tables wine_prefix)

# The zip's layout: the programs at the top, the tables (tools/) in `tables` beside them,
# the README, the licence and the manual pages as HTML.
install(TARGETS magicitems magicitems-tables RUNTIME DESTINATION .)
include(cmake/PackagingWindows.cmake)

if(MAGICITEMS_TESTS)
  enable_testing()
  add_subdirectory(tests/windows)
endif()
