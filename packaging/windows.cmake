# SPDX-License-Identifier: GPL-2.0-or-later
# The Windows zip (cpack in build-windows/): the seven programs, their manual pages as plain
# text with CR LF line ends, a read-me for Windows users and the studio page, all in one
# folder.
install(TARGETS ${LS_PROGRAMS} RUNTIME DESTINATION .)
# The read-me with CR LF line ends, which every Windows editor shows as lines.
file(READ ${CMAKE_CURRENT_LIST_DIR}/README-windows.txt readme)
string(REPLACE "\n" "\r\n" readme "${readme}")
file(WRITE ${CMAKE_BINARY_DIR}/README.txt "${readme}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_CURRENT_LIST_DIR}/README-windows.txt)
install(FILES ${CMAKE_BINARY_DIR}/README.txt DESTINATION .)
# The licence and the notices of the libraries built in, with CR LF line ends as well.
foreach(doc COPYING packaging/NOTICES.txt)
  get_filename_component(name ${doc} NAME_WE)
  file(READ ${CMAKE_SOURCE_DIR}/${doc} text)
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${CMAKE_BINARY_DIR}/${name}.txt "${text}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${doc})
  install(FILES ${CMAKE_BINARY_DIR}/${name}.txt DESTINATION .)
endforeach()

# The studio page beside the programs, where the web build (cmake --preset web) has made it:
# one file that a browser opens from disk.
set(LS_STUDIO_PAGE ${CMAKE_SOURCE_DIR}/build-web/lettersets-studio.html CACHE FILEPATH
    "The studio page of the web build, put into the zip where it exists")
install(FILES ${LS_STUDIO_PAGE} DESTINATION . OPTIONAL)

find_program(LS_GROFF groff REQUIRED)
set(manual_texts)
foreach(page IN LISTS LS_PROGRAMS ITEMS lettersets)
  set(text ${CMAKE_BINARY_DIR}/manual/${page}.txt)
  set(source ${CMAKE_BINARY_DIR}/man/${page}.1)
  if(page STREQUAL lettersets) # the file format's page
    set(source ${CMAKE_BINARY_DIR}/man/lettersets.5)
  endif()
  add_custom_command(
    OUTPUT ${text}
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/man-to-text.sh ${source} ${text}
    DEPENDS ${source} ${CMAKE_CURRENT_LIST_DIR}/man-to-text.sh
    VERBATIM)
  list(APPEND manual_texts ${text})
endforeach()
add_custom_target(manual_texts ALL DEPENDS ${manual_texts})
install(FILES ${manual_texts} DESTINATION manual)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME lettersets-tools)
set(CPACK_PACKAGE_FILE_NAME lettersets-tools-${PROJECT_VERSION}-windows-x64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)

if(LS_BUILD_TESTS)
  add_test(NAME windows_package
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_windows_package.sh ${CMAKE_BINARY_DIR}
                   ${CMAKE_OBJDUMP} ${LS_STUDIO_PAGE} ${LS_PROGRAMS})
endif()
