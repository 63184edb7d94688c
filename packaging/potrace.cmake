# SPDX-License-Identifier: GPL-2.0-or-later
# potrace for the Windows, browser and fully static builds, which Debian has only as a shared
# library for Linux: the library's four files of Debian's own source
# (packaging/get-freetype-source.sh), as a static library.
# Its build scripts make a config.h; the library needs only its version and <inttypes.h>.
# Its source is in LS_POTRACE_SOURCE_DIR (the top CMakeLists.txt).
enable_language(C)
if(NOT EXISTS ${LS_POTRACE_SOURCE_DIR}/src/potracelib.c)
  message(FATAL_ERROR "No potrace source in ${LS_POTRACE_SOURCE_DIR}: "
                      "run packaging/get-freetype-source.sh build-deps first")
endif()
file(STRINGS ${LS_POTRACE_SOURCE_DIR}/configure.ac ls_potrace_init REGEX "^AC_INIT")
string(REGEX MATCH "\\[([0-9.]+)\\]" ls_potrace_version "${ls_potrace_init}")
set(ls_potrace_version ${CMAKE_MATCH_1})
add_library(potrace STATIC
  ${LS_POTRACE_SOURCE_DIR}/src/curve.c
  ${LS_POTRACE_SOURCE_DIR}/src/decompose.c
  ${LS_POTRACE_SOURCE_DIR}/src/potracelib.c
  ${LS_POTRACE_SOURCE_DIR}/src/trace.c
)
target_compile_definitions(potrace PRIVATE VERSION="${ls_potrace_version}" HAVE_INTTYPES_H=1)
target_include_directories(potrace PUBLIC ${LS_POTRACE_SOURCE_DIR}/src)
target_compile_options(potrace PRIVATE -w)
add_library(Potrace::Potrace ALIAS potrace)
