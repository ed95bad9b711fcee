# The program in a browser tab: magicitems.html, magicitems.js, magicitems.wasm and
# magicitems.wasm.js in the build folder. Included from app/ because the executable links
# the program's libraries.
#
# The table files are made by the native table tool. A small native build of this same
# source tree, inside this build folder, makes them, so one `cmake --build --preset web`
# works from a fresh checkout.
include(ExternalProject)

set(web_native_dir ${PROJECT_BINARY_DIR}/native)
set(web_tables_dir ${web_native_dir}/tables)
include(${PROJECT_SOURCE_DIR}/cmake/TableNames.cmake)
# The files the module carries in its table folder: the tables, and beside them what else
# the table search reads from there (a catalogue of the tables goes on this list).
set(web_table_files)
foreach(name IN LISTS MI_TABLE_NAMES)
  list(APPEND web_table_files ${web_tables_dir}/${name}.dat)
endforeach()

ExternalProject_Add(web_native_tables
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${web_native_dir}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DMAGICITEMS_TESTS=OFF -DMAGICITEMS_BENCH=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${web_native_dir} --target item_tables
  INSTALL_COMMAND ""
  # The native build knows best when a table source has changed.
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${web_table_files}
  USES_TERMINAL_BUILD ON)

set(web_page_sources
  ${CMAKE_CURRENT_LIST_DIR}/page.html
  ${CMAKE_CURRENT_LIST_DIR}/page.css
  ${CMAKE_CURRENT_LIST_DIR}/screen.js
  ${CMAKE_CURRENT_LIST_DIR}/keys.js
  ${CMAKE_CURRENT_LIST_DIR}/key_rules.js
  ${CMAKE_CURRENT_LIST_DIR}/type_field.js
  ${CMAKE_CURRENT_LIST_DIR}/spoken.js
  ${CMAKE_CURRENT_LIST_DIR}/sound.js
  ${CMAKE_CURRENT_LIST_DIR}/files.js
  ${CMAKE_CURRENT_LIST_DIR}/printer.js
  ${CMAKE_CURRENT_LIST_DIR}/end.js
  ${CMAKE_CURRENT_LIST_DIR}/install.js
  ${CMAKE_CURRENT_LIST_DIR}/transcript.js
  ${CMAKE_CURRENT_LIST_DIR}/pointer.js
  ${CMAKE_CURRENT_LIST_DIR}/page.js)

add_executable(magicitems ${PROJECT_SOURCE_DIR}/app/web_main.cpp)
target_link_libraries(magicitems PRIVATE flow)
add_dependencies(magicitems web_native_tables)
set_target_properties(magicitems PROPERTIES
  SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}
  LINK_DEPENDS "${web_table_files}")
target_link_options(magicitems PRIVATE
  # Key reads and pauses block in the program as they do on a PC; the module gives the
  # browser its turn while they wait.
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=16384
  -sENVIRONMENT=web
  # A fresh instance for every start, so "Start again" begins with the program's own
  # initial state.
  -sMODULARIZE
  -sEXPORT_NAME=MagicItemsModule
  -sEXPORTED_RUNTIME_METHODS=FS
  -sINITIAL_MEMORY=16777216
  --embed-file ${web_tables_dir}@/tables)

# The icons, made from the title art.
set(web_icons
  ${PROJECT_BINARY_DIR}/magicitems-icon.svg
  ${PROJECT_BINARY_DIR}/magicitems-icon-192.png
  ${PROJECT_BINARY_DIR}/magicitems-icon-512.png)
add_custom_command(OUTPUT ${web_icons}
  COMMAND ${NODE_JS_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/icons.mjs
    ${PROJECT_SOURCE_DIR}/data/title_image.cpp ${PROJECT_BINARY_DIR}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/icons.mjs ${PROJECT_SOURCE_DIR}/data/title_image.cpp
  VERBATIM)

# The page with its style and scripts in one file, and the module as a script: a page
# opened from a file may not fetch anything, not even its own .wasm. Beside them the
# service worker and the manifest for a page served over http, and the one-file page.
# Cheap enough to redo on every build.
string(REPLACE ";" "|" web_page_list "${web_page_sources}")
add_custom_target(web_page ALL
  COMMAND ${CMAKE_COMMAND}
    -D PAGE_SOURCES=${web_page_list}
    -D PAGE=${PROJECT_BINARY_DIR}/magicitems.html
    -D MODULE=${PROJECT_BINARY_DIR}/magicitems.wasm
    -D MODULE_SCRIPT=${PROJECT_BINARY_DIR}/magicitems.wasm.js
    -D GLUE=${PROJECT_BINARY_DIR}/magicitems.js
    -D WORKER=${CMAKE_CURRENT_LIST_DIR}/service_worker.js
    -D MANIFEST=${CMAKE_CURRENT_LIST_DIR}/manifest.json
    -D ICONS=${PROJECT_BINARY_DIR}
    -D STANDALONE=${PROJECT_BINARY_DIR}/magicitems-standalone.html
    -P ${CMAKE_CURRENT_LIST_DIR}/page.cmake
  DEPENDS magicitems ${web_page_sources} ${web_icons} ${CMAKE_CURRENT_LIST_DIR}/page.cmake
    ${CMAKE_CURRENT_LIST_DIR}/service_worker.js ${CMAKE_CURRENT_LIST_DIR}/manifest.json
  BYPRODUCTS ${PROJECT_BINARY_DIR}/magicitems.html ${PROJECT_BINARY_DIR}/magicitems.wasm.js
    ${PROJECT_BINARY_DIR}/magicitems-sw.js ${PROJECT_BINARY_DIR}/magicitems.webmanifest
    ${PROJECT_BINARY_DIR}/magicitems-standalone.html
  VERBATIM)
