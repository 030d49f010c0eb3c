# Every folder lists its source files by name. gridlark_check_listed_sources() turns a .cpp file
# that no target of the folder lists into a configure error, so a new file cannot be left out of
# the build unnoticed (globbing would pick it up, but also anything left lying around).
#
#   gridlark_check_listed_sources([SUBFOLDERS dir...] [UNLISTED file...])
#
# SUBFOLDERS: subfolders whose files this folder's targets list too; UNLISTED: files built only
# in some configurations (paths relative to the folder).
function(gridlark_check_listed_sources)
  cmake_parse_arguments(CHECK "" "" "SUBFOLDERS;UNLISTED" ${ARGN})
  set(listed "")
  get_property(targets DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    foreach(source ${sources})
      get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      list(APPEND listed ${path})
    endforeach()
  endforeach()
  foreach(source ${CHECK_UNLISTED})
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND listed ${path})
  endforeach()
  set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(sub ${CHECK_SUBFOLDERS})
    list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
  endforeach()
  file(GLOB present CONFIGURE_DEPENDS ${patterns})
  foreach(path ${present})
    if(NOT path IN_LIST listed)
      file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${path})
      message(SEND_ERROR "${shown} is in no target: list it in ${CMAKE_CURRENT_LIST_FILE}")
    endif()
  endforeach()
endfunction()
