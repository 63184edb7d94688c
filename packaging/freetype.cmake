# SPDX-License-Identifier: GPL-2.0-or-later
# FreeType for the Windows and browser builds. Debian has none for mingw-w64 or WebAssembly,
# so Debian's own source of it (packaging/get-freetype-source.sh) is built here as a static
# library, without the optional libraries it can use: lsfont reads outline and bitmap fonts
# and needs no compressed fonts beyond FreeType's own zlib, no PNG glyphs and no shaping.
set(LS_FREETYPE_SOURCE_DIR ${CMAKE_SOURCE_DIR}/build-deps/freetype
    CACHE PATH "FreeType's source, for the Windows and browser builds")
if(NOT EXISTS ${LS_FREETYPE_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "No FreeType source in ${LS_FREETYPE_SOURCE_DIR}: "
                      "run packaging/get-freetype-source.sh build-deps first")
endif()
foreach(optional ZLIB BZIP2 PNG HARFBUZZ BROTLI)
  set(FT_DISABLE_${optional} ON CACHE BOOL "" FORCE)
endforeach()
set(SKIP_INSTALL_ALL ON)
add_subdirectory(${LS_FREETYPE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/_deps/freetype EXCLUDE_FROM_ALL)
target_compile_options(freetype PRIVATE -w)
add_library(Freetype::Freetype ALIAS freetype)
