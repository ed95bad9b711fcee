# Puts the page together: page.html with its style sheet and scripts written into it,
# so the page is one file; the module as a script that sets MagicItemsWasm to its bytes
# in base64, because a page opened from a file may not fetch the .wasm; the service
# worker, its cache named after the files it keeps, and the web app manifest; and the
# one-file page, with the module's glue, the module and the icon in it too.
#
#   cmake -D PAGE_SOURCES=a.html|b.css|c.js... -D PAGE=out.html -D MODULE=in.wasm
#         -D MODULE_SCRIPT=out.wasm.js -D GLUE=magicitems.js -D WORKER=in.js
#         -D MANIFEST=in.json -D ICONS=folder -D STANDALONE=out.html -P page.cmake
string(REPLACE "|" ";" sources "${PAGE_SOURCES}")
set(html "")
set(style "")
set(scripts "")
foreach(source IN LISTS sources)
  file(READ ${source} text)
  if(source MATCHES "\\.html$")
    set(html "${text}")
  elseif(source MATCHES "\\.css$")
    string(APPEND style "${text}")
  else()
    get_filename_component(name ${source} NAME)
    string(APPEND scripts "<script>\n// ${name}\n${text}</script>\n")
  endif()
endforeach()
string(REPLACE "<!-- style -->" "<style>\n${style}</style>" html "${html}")
string(REPLACE "<!-- scripts -->" "${scripts}" html "${html}")
# Written only when changed, so what depends on them is not made again for nothing.
function(write_if_changed file text)
  file(WRITE ${file}.new "${text}")
  file(COPY_FILE ${file}.new ${file} ONLY_IF_DIFFERENT)
  file(REMOVE ${file}.new)
endfunction()

write_if_changed(${PAGE} "${html}")

execute_process(COMMAND base64 -w0 ${MODULE} OUTPUT_VARIABLE encoded RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not read ${MODULE}")
endif()
write_if_changed(${MODULE_SCRIPT} "var MagicItemsWasm = \"${encoded}\";\n")

get_filename_component(folder ${PAGE} DIRECTORY)
set(kept ${PAGE} ${GLUE} ${MODULE} ${MANIFEST} ${ICONS}/magicitems-icon.svg
    ${ICONS}/magicitems-icon-192.png ${ICONS}/magicitems-icon-512.png)
set(version "")
foreach(file IN LISTS kept)
  file(SHA256 ${file} hash)
  string(APPEND version ${hash})
endforeach()
string(SHA256 version "${version}")
string(SUBSTRING ${version} 0 16 version)
file(READ ${WORKER} worker)
string(REPLACE "@VERSION@" ${version} worker "${worker}")
write_if_changed(${folder}/magicitems-sw.js "${worker}")
file(READ ${MANIFEST} manifest)
write_if_changed(${folder}/magicitems.webmanifest "${manifest}")

# The one-file page: no other file to load, and nothing an e-mail program would strip.
file(READ ${GLUE} glue)
execute_process(COMMAND base64 -w0 ${ICONS}/magicitems-icon.svg OUTPUT_VARIABLE icon
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not read the icon")
endif()
set(standalone "${html}")
string(REPLACE "<script src=\"magicitems.js\"></script>"
  "<script>\nvar MagicItemsWasm = \"${encoded}\";\n</script>\n<script>\n${glue}</script>"
  standalone "${standalone}")
string(REPLACE "href=\"magicitems-icon.svg\"" "href=\"data:image/svg+xml;base64,${icon}\""
  standalone "${standalone}")
string(REGEX REPLACE "<link rel=\"apple-touch-icon\"[^>]*>\n" "" standalone "${standalone}")
write_if_changed(${STANDALONE} "${standalone}")
