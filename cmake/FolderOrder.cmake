# The folders sit in floors and point one way: a folder includes from itself and from folders on
# lower floors, never from its own floor or one above. gridlark_check_folder_order() reads every
# quoted include of every folder's sources and turns an include that points up (or sideways) into
# a configure error, so the order cannot be broken unnoticed.
#
# The server stands beside the floors, on board/ and protocol/ only. tests/, bench/ and tools/
# may use anything; a folder not named here is not checked.
#
# Three narrower rules on top:
# - GRIDLARK_SKIPS_<folder>: folders below that <folder> still does not include (the desktop
#   shell reaches the match and the room client through the app);
# - GRIDLARK_SEALED: subfolders that only themselves and the folders of
#   GRIDLARK_SEALED_OPEN_TO_<subfolder> include (the drawing backend, which the engine's core
#   reaches only through engine/Renderer.h; the desktop services, which only the shells
#   register);
# - GRIDLARK_NARROW_<folder>_<target>: the only headers of <target> that <folder> includes (the
#   room client is a plain object: of the engine it uses the log and the clock).
set(GRIDLARK_FLOOR_0 board protocol engine)
set(GRIDLARK_FLOOR_1 roomclient services kit)
set(GRIDLARK_FLOOR_2 match)
set(GRIDLARK_FLOOR_3 app)
set(GRIDLARK_FLOOR_4 desktop web)
set(GRIDLARK_FLOOR_COUNT 5)
set(GRIDLARK_BESIDE_server board protocol)
set(GRIDLARK_SKIPS_desktop match roomclient)
set(GRIDLARK_SEALED engine/render services/desktop)
set(GRIDLARK_SEALED_OPEN_TO_engine/render desktop web)
set(GRIDLARK_SEALED_OPEN_TO_services/desktop desktop web)
set(GRIDLARK_NARROW_roomclient_engine engine/Log.h engine/Clock.h)

# Sets ${out} to the folders that `folder` may include from, or to "unchecked".
function(gridlark_folder_may_include folder out)
  if(DEFINED GRIDLARK_BESIDE_${folder})
    set(${out} ${GRIDLARK_BESIDE_${folder}} PARENT_SCOPE)
    return()
  endif()
  set(below "")
  math(EXPR last "${GRIDLARK_FLOOR_COUNT} - 1")
  foreach(floor RANGE ${last})
    if(folder IN_LIST GRIDLARK_FLOOR_${floor})
      set(${out} ${below} PARENT_SCOPE)
      return()
    endif()
    list(APPEND below ${GRIDLARK_FLOOR_${floor}})
  endforeach()
  set(${out} unchecked PARENT_SCOPE)
endfunction()

# The message for one include of `source` (in `folder`, which may use `allowed`), or "" when the
# include keeps to the rules.
function(gridlark_include_fault folder source path allowed out)
  set(${out} "" PARENT_SCOPE)
  string(REGEX REPLACE "/.*" "" target "${path}")
  file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${source})
  foreach(sealed ${GRIDLARK_SEALED})
    string(FIND "${path}" "${sealed}/" atPath)
    string(FIND "${shown}" "${sealed}/" atSource)
    if(atPath EQUAL 0 AND NOT atSource EQUAL 0 AND NOT folder IN_LIST GRIDLARK_SEALED_OPEN_TO_${sealed})
      string(REPLACE ";" ", " openText "${GRIDLARK_SEALED_OPEN_TO_${sealed}}")
      set(${out} "${shown} includes ${path}: only ${sealed}/ itself and ${openText} include from ${sealed}/"
          PARENT_SCOPE)
      return()
    endif()
  endforeach()
  if(target STREQUAL folder OR NOT target IN_LIST GRIDLARK_KNOWN_FOLDERS)
    return()
  endif()
  if(NOT target IN_LIST allowed OR target IN_LIST GRIDLARK_SKIPS_${folder})
    if(DEFINED GRIDLARK_SKIPS_${folder})
      list(REMOVE_ITEM allowed ${GRIDLARK_SKIPS_${folder}})
    endif()
    string(REPLACE ";" ", " allowedText "${allowed}")
    set(fault "${shown} includes from ${target}/, which ${folder}/ may not use")
    set(${out} "${fault} (it may include from: ${allowedText}); move the shared code down a floor" PARENT_SCOPE)
    return()
  endif()
  if(DEFINED GRIDLARK_NARROW_${folder}_${target} AND NOT path IN_LIST GRIDLARK_NARROW_${folder}_${target})
    string(REPLACE ";" ", " narrowText "${GRIDLARK_NARROW_${folder}_${target}}")
    set(${out} "${shown} includes ${path}: of ${target}/, ${folder}/ includes only ${narrowText}" PARENT_SCOPE)
  endif()
endfunction()

# Sets ${out} to one message per include under ${root} that breaks the rules.
function(gridlark_folder_order_faults root out)
  set(PROJECT_SOURCE_DIR ${root})
  set(known server)
  math(EXPR last "${GRIDLARK_FLOOR_COUNT} - 1")
  foreach(floor RANGE ${last})
    list(APPEND known ${GRIDLARK_FLOOR_${floor}})
  endforeach()
  set(GRIDLARK_KNOWN_FOLDERS ${known})
  set(faults "")
  set(rescan CONFIGURE_DEPENDS)  # a new file is read at the next build; not in script mode (its test)
  if(CMAKE_SCRIPT_MODE_FILE)
    set(rescan "")
  endif()
  foreach(folder ${known})
    if(NOT IS_DIRECTORY ${root}/${folder})
      continue()
    endif()
    gridlark_folder_may_include(${folder} allowed)
    file(GLOB_RECURSE sources ${rescan} ${root}/${folder}/*.h ${root}/${folder}/*.cpp)
    foreach(source ${sources})
      file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[A-Za-z0-9_]+/")
      foreach(line ${includes})
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" path "${line}")
        gridlark_include_fault(${folder} ${source} "${path}" "${allowed}" fault)
        if(fault)
          list(APPEND faults "${fault}")
        endif()
      endforeach()
    endforeach()
  endforeach()
  set(${out} "${faults}" PARENT_SCOPE)
endfunction()

function(gridlark_check_folder_order)
  gridlark_folder_order_faults(${PROJECT_SOURCE_DIR} faults)
  foreach(fault ${faults})
    message(SEND_ERROR "${fault}")
  endforeach()
endfunction()
