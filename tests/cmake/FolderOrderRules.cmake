# Builds a tree with one include per file and checks which of them the folder-order rules
# refuse. Run with -DSOURCE=<the project> -DWORK=<an empty folder to write to>.
cmake_minimum_required(VERSION 3.20)  # the policies of the build itself
include(${SOURCE}/cmake/FolderOrder.cmake)

# file | the include it holds | the start of the fault, or "ok"
set(cases
  "engine/Label.cpp|engine/render/CairoRenderer.h|engine/Label.cpp includes engine/render/CairoRenderer.h: only engine/render/ itself"
  "engine/Image.cpp|engine/Renderer.h|ok"
  "engine/ui/Button.cpp|engine/render/FontNames.h|engine/ui/Button.cpp includes engine/render/FontNames.h: only"
  "engine/render/CairoText.cpp|engine/render/CairoState.h|ok"
  "services/ServiceRegistry.cpp|services/desktop/DesktopServices.h|services/ServiceRegistry.cpp includes services/desktop/"
  "app/scenes/MenuShare.cpp|services/desktop/Overlay.h|app/scenes/MenuShare.cpp includes services/desktop/Overlay.h: only"
  "app/scenes/MenuToast.cpp|services/Share.h|ok"
  "desktop/Session.cpp|engine/render/CairoRenderer.h|ok"
  "desktop/Config.cpp|services/desktop/DesktopConfig.h|ok"
  "desktop/Entry.cpp|app/AppDelegate.h|ok"
  "desktop/Shortcuts.cpp|match/OpenTable.h|desktop/Shortcuts.cpp includes from match/, which desktop/ may not use"
  "desktop/Exit.cpp|roomclient/Client.h|desktop/Exit.cpp includes from roomclient/, which desktop/ may not use"
  "web/WebShell.cpp|roomclient/Client.h|ok"
  "match/Scene.cpp|app/AppDelegate.h|match/Scene.cpp includes from app/, which match/ may not use"
  "roomclient/Client.h|services/Social.h|roomclient/Client.h includes from services/, which roomclient/ may not use"
  "server/Room.cpp|board/Board.h|ok"
  "server/Link.cpp|roomclient/Frames.h|server/Link.cpp includes from roomclient/"
)
if(DEFINED GRIDLARK_NARROW_roomclient_engine)
  list(APPEND cases
    "roomclient/Pump.cpp|engine/Node.h|roomclient/Pump.cpp includes engine/Node.h: of engine/, roomclient/ includes only"
    "roomclient/Log.cpp|engine/Log.h|ok")
endif()

file(REMOVE_RECURSE ${WORK})
foreach(case ${cases})
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 file)
  list(GET parts 1 include)
  file(WRITE ${WORK}/${file} "// fixture\n#include \"${include}\"\n")
endforeach()

gridlark_folder_order_faults(${WORK} faults)

set(failures 0)
foreach(case ${cases})
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 file)
  list(GET parts 2 expected)
  set(found "")
  foreach(fault ${faults})
    string(FIND "${fault}" "${file} " at)
    if(at EQUAL 0)
      set(found "${fault}")
    endif()
  endforeach()
  if(expected STREQUAL "ok")
    if(found)
      message(SEND_ERROR "${file}: refused, but it keeps to the rules: ${found}")
      math(EXPR failures "${failures} + 1")
    endif()
  else()
    string(FIND "${found}" "${expected}" at)
    if(NOT at EQUAL 0)
      message(SEND_ERROR "${file}: expected \"${expected}...\", got \"${found}\"")
      math(EXPR failures "${failures} + 1")
    endif()
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} folder-order case(s) wrong")
endif()
