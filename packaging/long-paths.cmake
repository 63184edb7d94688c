# SPDX-License-Identifier: GPL-2.0-or-later
# Every .exe of the Windows build carries packaging/long-paths.manifest: where Windows lets
# programs past MAX_PATH (the LongPathsEnabled setting), these programs say they can go
# there; where it does not, the host layer turns long paths into the \\?\ form itself. The
# manifest also asks for no elevation, so that no name is taken for an installer's.
enable_language(RC)
set(ls_manifest ${CMAKE_CURRENT_LIST_DIR}/long-paths.manifest)
# 1 is the manifest a process starts with; 24 is the resource type of manifests.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/long-paths.rc CONTENT "1 24 \"${ls_manifest}\"\n")
set_source_files_properties(${CMAKE_BINARY_DIR}/long-paths.rc PROPERTIES OBJECT_DEPENDS
                            ${ls_manifest})

function(ls_embed_manifest directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/long-paths.rc)
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    ls_embed_manifest(${subdirectory})
  endforeach()
endfunction()
ls_embed_manifest(${CMAKE_SOURCE_DIR})
