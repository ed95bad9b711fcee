# The hardening Debian builds its packages with, as `dpkg-buildflags` gives it with
# DEB_BUILD_MAINT_OPTIONS=hardening=+all: fortified libc calls, a stack protector for
# functions with arrays, format strings checked, and the relocations made read-only
# before the program starts (RELRO with immediate binding). ELF targets only: the linker
# options mean nothing to a Windows or WebAssembly build.
option(MAGICITEMS_HARDENING "Build with Debian's hardening flags (the release preset and the package do)" OFF)
if(MAGICITEMS_HARDENING AND CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  # The fortified calls need the optimiser; without it glibc only warns, which stops a
  # build whose warnings are errors.
  add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
