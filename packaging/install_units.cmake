# Run by `cmake --install`: writes the service units with the paths of the prefix being
# installed to (known only now, as --prefix may differ from the configured one) and installs
# them beside the programs. GRIDLARK_UNITS_SOURCE, GRIDLARK_UNIT_TYPE, GRIDLARK_WATCHDOG_LINE,
# GRIDLARK_BINDIR, GRIDLARK_DOCDIR and GRIDLARK_UNITS_WORK come from the install code.
set(prefix "${CMAKE_INSTALL_PREFIX}")
if(IS_ABSOLUTE "${GRIDLARK_BINDIR}")
  set(GRIDLARK_BIN_DIR "${GRIDLARK_BINDIR}")
else()
  set(GRIDLARK_BIN_DIR "${prefix}/${GRIDLARK_BINDIR}")
endif()
if(IS_ABSOLUTE "${GRIDLARK_DOCDIR}")
  set(GRIDLARK_DOC_DIR "${GRIDLARK_DOCDIR}")
else()
  set(GRIDLARK_DOC_DIR "${prefix}/${GRIDLARK_DOCDIR}")
endif()
# As GNUInstallDirs does: the prefix /usr keeps its settings in /etc.
if(prefix STREQUAL "/usr")
  set(sysconf "/etc")
else()
  set(sysconf "${prefix}/etc")
endif()
set(GRIDLARK_ENV_FILE "${sysconf}/default/gridlark-server")
set(GRIDLARK_LOOKUP_ENV_FILE "${sysconf}/default/gridlark-lookup")

foreach(unit gridlark-server gridlark-lookup)
  if(unit STREQUAL "gridlark-lookup")
    set(GRIDLARK_WATCHDOG_LINE "")  # its requests run on the HTTP library's thread, which it does not watch
  else()
    set(GRIDLARK_WATCHDOG_LINE "${GRIDLARK_SERVER_WATCHDOG_LINE}")
  endif()
  configure_file("${GRIDLARK_UNITS_SOURCE}/${unit}.service.in" "${GRIDLARK_UNITS_WORK}/${unit}.service" @ONLY)
endforeach()
file(INSTALL DESTINATION "${prefix}/lib/systemd/system" TYPE FILE
     FILES "${GRIDLARK_UNITS_WORK}/gridlark-server.service" "${GRIDLARK_UNITS_WORK}/gridlark-lookup.service")
