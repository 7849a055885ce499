# Installs the build tree into a fresh DESTDIR and checks every installed path against the layout readers expect.
# Run by CTest: cmake -DBUILD_DIR=... -DWORK_DIR=... [-DPREFIX=...] -DCONFIGURED_PREFIX=... -DBIN_DIR=...
#   -DLIBEXEC_DIR=... -DDATA_DIR=... -DUNIT_DIR=... -DUNIT=... -DPOLKIT_DIR=... -DPROGRAMS=... -P install-check.cmake
cmake_minimum_required(VERSION 3.25)

set(failures "")
macro(fail text)
  string(APPEND failures "\n  ${text}")
endmacro()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(root "${WORK_DIR}/root")
set(install_args --install "${BUILD_DIR}")
if(PREFIX)
  list(APPEND install_args --prefix "${PREFIX}")
else()
  set(PREFIX "${CONFIGURED_PREFIX}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "DESTDIR=${root}/" "${CMAKE_COMMAND}" ${install_args}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${output}")
endif()

# The programs: GUI programs in bin, the daemon in libexec/korvel, all executable.
set(daemon "${PREFIX}/${LIBEXEC_DIR}/korvel/korvel-daemon")
set(expected "${daemon}")
foreach(program IN LISTS PROGRAMS)
  if(program STREQUAL "korvel" OR program STREQUAL "korvel-monitor")
    list(APPEND expected "${PREFIX}/${BIN_DIR}/${program}")
  elseif(NOT program STREQUAL "korvel-daemon")
    fail("unknown program ${program}")
  endif()
endforeach()
foreach(path IN LISTS expected)
  execute_process(COMMAND test -f "${root}${path}" -a -x "${root}${path}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    fail("missing or not executable: ${path}")
  endif()
endforeach()
execute_process(COMMAND "${root}${daemon}" --help RESULT_VARIABLE status OUTPUT_VARIABLE help ERROR_VARIABLE help)
if(NOT status EQUAL 0 OR NOT help MATCHES "usage: korvel-daemon")
  fail("the installed daemon does not run: status ${status}: ${help}")
endif()

# The unit, in systemd's own folder, starting the installed daemon.
set(unit "${root}${UNIT_DIR}/${UNIT}")
if(NOT EXISTS "${unit}")
  fail("missing unit ${UNIT_DIR}/${UNIT}")
else()
  file(STRINGS "${unit}" exec_start REGEX "^ExecStart=")
  if(NOT exec_start STREQUAL "ExecStart=${daemon}")
    fail("the unit's '${exec_start}' is not 'ExecStart=${daemon}'")
  endif()
endif()

# The polkit action where polkit reads actions.
set(policy "${root}${POLKIT_DIR}/org.brenlow.Korvel.Daemon.policy")
if(NOT EXISTS "${policy}")
  fail("missing polkit action ${POLKIT_DIR}/org.brenlow.Korvel.Daemon.policy")
else()
  file(READ "${policy}" text)
  if(NOT text MATCHES "<action id=\"org.brenlow.Korvel.Daemon.administer\">")
    fail("the polkit file does not declare org.brenlow.Korvel.Daemon.administer")
  endif()
endif()

foreach(doc copyright changelog.gz)
  if(NOT EXISTS "${root}${PREFIX}/${DATA_DIR}/doc/korvel/${doc}")
    fail("missing ${PREFIX}/${DATA_DIR}/doc/korvel/${doc}")
  endif()
endforeach()

# Nothing lands anywhere else (no unit or action under the prefix where their readers never look).
set(allowed "${PREFIX}/${BIN_DIR}/korvel" "${PREFIX}/${BIN_DIR}/korvel-monitor" "${PREFIX}/${LIBEXEC_DIR}/korvel/"
            "${PREFIX}/${DATA_DIR}/korvel/" "${PREFIX}/${DATA_DIR}/doc/korvel/" "${PREFIX}/${DATA_DIR}/applications/"
            "${PREFIX}/${DATA_DIR}/icons/hicolor/" "${PREFIX}/${DATA_DIR}/metainfo/" "${UNIT_DIR}/${UNIT}"
            "${POLKIT_DIR}/org.brenlow.Korvel.Daemon.policy")
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${root}" "${root}/*")
foreach(path IN LISTS installed)
  set(path "/${path}")
  set(inside FALSE)
  foreach(place IN LISTS allowed)
    string(FIND "${path}" "${place}" at)
    if(at EQUAL 0 AND (place MATCHES "/$" OR path STREQUAL place))
      set(inside TRUE)
    endif()
  endforeach()
  if(NOT inside)
    fail("installed outside the layout: ${path}")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
if(failures)
  message(FATAL_ERROR "install into DESTDIR with prefix ${PREFIX}:${failures}")
endif()
message(STATUS "installed ${PREFIX}: ${installed}")
