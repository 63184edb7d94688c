# SPDX-License-Identifier: GPL-2.0-or-later
# PNG sheets are encoded by stb_image_write and the tests decode them with stb_image, both
# header-only, from Debian's libstb-dev. One encoder for Linux and Windows alike writes the
# same bytes on both, and a static Windows build needs no libpng or zlib, which the
# cross-compiler has no packages of. The headers' folder holds nothing else, so it is safe
# on the cross-compiler's include path too.
find_path(STB_INCLUDE_DIR stb_image_write.h PATHS /usr/include/stb PATH_SUFFIXES stb
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)
add_library(ls_stb INTERFACE)
target_include_directories(ls_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})
