# The Windows console build (cmake --preset windows): magicitems.exe and
# magicitems-tables.exe, linked statically, the tables made by the table tool itself under
# wine, the tests run under wine, and the zip.

# Standard streams and files opened by the C runtime in binary mode, as on Linux: the
# programs' listings, messages and files have the same bytes on both.
foreach(program magicitems magicitems-tables)
  target_sources(${program} PRIVATE ${PROJECT_SOURCE_DIR}/platform/windows/binary_streams.cpp)
  set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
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
