# The Windows zip (cpack in build-windows/): the six programs, their manual pages as plain
# text with CR LF line ends, and a read-me for Windows users, all in one folder.
install(TARGETS ${LS_PROGRAMS} RUNTIME DESTINATION .)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/README-windows.txt DESTINATION . RENAME README.txt)

find_program(LS_GROFF groff REQUIRED)
set(manual_texts)
foreach(program IN LISTS LS_PROGRAMS)
  set(text ${CMAKE_BINARY_DIR}/manual/${program}.txt)
  add_custom_command(
    OUTPUT ${text}
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/man-to-text.sh ${CMAKE_BINARY_DIR}/man/${program}.1 ${text}
    DEPENDS ${CMAKE_BINARY_DIR}/man/${program}.1 ${CMAKE_CURRENT_LIST_DIR}/man-to-text.sh
    VERBATIM)
  list(APPEND manual_texts ${text})
endforeach()
add_custom_target(manual_texts ALL DEPENDS ${manual_texts})
install(FILES ${manual_texts} DESTINATION manual)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME lettersets-tools)
set(CPACK_PACKAGE_FILE_NAME lettersets-tools-${PROJECT_VERSION}-windows-x64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
