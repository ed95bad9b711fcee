# nlohmann-json is header only, but Debian installs it under /usr/include, which a cross
# compiler must not search as a whole (the build machine's C library is there): the
# Windows build sees only the library's own folder, through a link in the build folder.
if(NOT TARGET nlohmann_json::nlohmann_json)
  set(mi_json_root ${CMAKE_BINARY_DIR}/cross-include/nlohmann_json)
  file(MAKE_DIRECTORY ${mi_json_root})
  if(NOT EXISTS ${mi_json_root}/nlohmann)
    file(CREATE_LINK /usr/include/nlohmann ${mi_json_root}/nlohmann SYMBOLIC)
  endif()
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${mi_json_root})
endif()
set(nlohmann_json_FOUND TRUE)
