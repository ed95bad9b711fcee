# Puts the page together: web_page.html with its style sheet and scripts written into it,
# so the page is one file; and the module as a script that sets MagicItemsWasm to its
# bytes in base64, because a page opened from a file may not fetch the .wasm.
#
#   cmake -D PAGE_SOURCES=a.html|b.css|c.js... -D PAGE=out.html -D MODULE=in.wasm
#         -D MODULE_SCRIPT=out.wasm.js -P web_page.cmake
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
file(WRITE ${PAGE}.new "${html}")
file(COPY_FILE ${PAGE}.new ${PAGE} ONLY_IF_DIFFERENT)
file(REMOVE ${PAGE}.new)

execute_process(COMMAND base64 -w0 ${MODULE} OUTPUT_VARIABLE encoded RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not read ${MODULE}")
endif()
file(WRITE ${MODULE_SCRIPT}.new "var MagicItemsWasm = \"${encoded}\";\n")
file(COPY_FILE ${MODULE_SCRIPT}.new ${MODULE_SCRIPT} ONLY_IF_DIFFERENT)
file(REMOVE ${MODULE_SCRIPT}.new)
