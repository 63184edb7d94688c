# SPDX-License-Identifier: GPL-2.0-or-later
# The Debian package (cpack -G DEB in a build folder): what the install rules put under
# /usr, stripped, with the shared libraries it needs declared.
set(CPACK_PACKAGE_NAME lettersets-tools)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "lettersets tools maintainers <maintainers@lettersets-tools.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "tools for the lettersets of the KARVELO sign-making application")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Resize, convert to the old style, set the spacing of, view, import from\n\
today's fonts and export as BDF and TrueType fonts the bitmap font files\n\
(lettersets) of the KARVELO sign-making application for DOS, byte for byte\n\
as the application expects them, and set text in them as SVG, DXF, HPGL and\n\
PNG files for today's cutters, plotters and design programs.")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# The completion needs bash-completion.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "bash-completion")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# dpkg-shlibdeps (dpkg-dev) names each library's package with the version the programs
# need; without it the packages are named as Debian 12 has them.
find_program(LS_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(LS_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libfreetype6, libgcc-s1, libpotrace0, libstdc++6")
endif()
# The licence and the notices of the libraries, where Debian keeps them.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian-copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME} RENAME copyright)
set(CPACK_GENERATOR DEB)
include(CPack)
