# Installs the build into a fresh prefix and checks what a user gets: each
# program in bin/ and running, its manual page in share/man/man1 found by
# man and rendered without warnings, the zone lists and the examples in
# share/vorn/, JOBSET finding those zone lists from any job folder, and the
# installed demo running from another folder.
#
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DPROGRAMS=a,b -P install_check.cmake
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" PROGRAMS "${PROGRAMS}")
set(prefix ${BUILD_DIR}/install-check)
file(REMOVE_RECURSE ${prefix})

function(fail message)
  message(FATAL_ERROR "install check: ${message}")
endfunction()

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(status)
  fail("cmake --install failed: ${errors}")
endif()

find_program(MAN man)
if(NOT PROGRAMS)
  fail("no program was built")
endif()
foreach(program ${PROGRAMS})
  set(exe ${prefix}/bin/${program})
  execute_process(COMMAND test -x ${exe} RESULT_VARIABLE status)
  if(status)
    fail("${exe} is missing or not executable")
  endif()
  # The installed program runs: with no answers it either stops on its own
  # (status 0, or 1 after its own failure message) or reports that its
  # input ended (status 2).
  set(folder ${prefix}/run-${program})
  file(MAKE_DIRECTORY ${folder})
  execute_process(COMMAND ${exe} WORKING_DIRECTORY ${folder} INPUT_FILE /dev/null
                  RESULT_VARIABLE status OUTPUT_VARIABLE shown ERROR_VARIABLE errors TIMEOUT 30)
  if(NOT (status EQUAL 0 OR status EQUAL 1 OR status EQUAL 2) OR shown STREQUAL "")
    fail("installed ${program} did not run: status ${status}, ${errors}")
  endif()
  # --help names the installed manual page.
  execute_process(COMMAND ${exe} --help WORKING_DIRECTORY ${folder} RESULT_VARIABLE status OUTPUT_VARIABLE help)
  string(FIND "${help}" "The manual page: man ${program} (${prefix}/share/man/man1/${program}.1)" at)
  if(status OR at LESS 0)
    fail("${program} --help: status ${status}: ${help}")
  endif()

  set(page ${prefix}/share/man/man1/${program}.1)
  if(NOT EXISTS ${page})
    fail("manual page ${page} is missing")
  endif()
  if(MAN)
    # `man trired` finds the page under the prefix.
    execute_process(COMMAND ${CMAKE_COMMAND} -E env MANPATH=${prefix}/share/man ${MAN} -w ${program}
                    RESULT_VARIABLE status OUTPUT_VARIABLE where OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(status OR NOT where STREQUAL page)
      fail("man -w ${program} gave '${where}' (status ${status}), not ${page}")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E env MANWIDTH=80 ${MAN} --warnings -l ${page}
                    RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE warnings)
    if(status OR NOT warnings STREQUAL "")
      fail("man -l ${page}: status ${status}: ${warnings}")
    endif()
    foreach(section NAME SYNOPSIS DESCRIPTION QUESTIONS FILES "EXIT STATUS")
      string(FIND "${text}" "${section}" at)
      if(at LESS 0)
        fail("${program}(1) has no ${section} section")
      endif()
    endforeach()
  else()
    message(STATUS "man is not installed: pages not rendered")
  endif()
endforeach()

foreach(zoneFile TABLE.DAT ZONE.DAT)
  if(EXISTS ${SOURCE_DIR}/data/${zoneFile})
    set(installed ${prefix}/share/vorn/${zoneFile})
    if(NOT EXISTS ${installed})
      fail("${installed} is missing")
    endif()
    file(SHA256 ${SOURCE_DIR}/data/${zoneFile} want)
    file(SHA256 ${installed} got)
    if(NOT want STREQUAL got)
      fail("${installed} differs from data/${zoneFile}")
    endif()
  endif()
endforeach()
if(NOT EXISTS ${prefix}/share/vorn/examples/demo.sh)
  fail("the examples are not installed")
endif()

# JOBSET in a job folder without zone lists finds the installed ones: zone
# 37 chosen on the first page, NAD 1983, meters.
if("jobset" IN_LIST PROGRAMS)
  set(folder ${prefix}/zone-job)
  file(MAKE_DIRECTORY ${folder})
  file(WRITE ${folder}/answers "SURVEY\n1\nN\n37\n2\n1\n\nN\n")
  execute_process(COMMAND ${prefix}/bin/jobset WORKING_DIRECTORY ${folder} INPUT_FILE ${folder}/answers
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors TIMEOUT 30)
  file(STRINGS ${folder}/SURVEY.DEF definition)
  list(GET definition 1 zoneLine)
  if(status OR NOT zoneLine MATCHES "^ 37 ")
    fail("installed jobset did not find its zone lists: status ${status}, ${errors}, zone line '${zoneLine}'")
  endif()
endif()

# The installed demo, run from a folder of its own, with the installed
# programs.
if(PROGRAMS STREQUAL "trired;triconv;digconv;jobset")
  set(folder ${prefix}/somewhere)
  file(MAKE_DIRECTORY ${folder})
  execute_process(COMMAND bash ${prefix}/share/vorn/examples/demo.sh WORKING_DIRECTORY ${folder}
                  RESULT_VARIABLE status OUTPUT_VARIABLE transcript ERROR_VARIABLE errors TIMEOUT 120)
  foreach(program ${PROGRAMS})
    string(FIND "${transcript}" "== ${program} exit status: 0" at)
    if(status OR at LESS 0)
      fail("the installed demo did not run ${program}: status ${status}, ${errors}")
    endif()
  endforeach()
  if(NOT EXISTS ${folder}/vorn-demo/SURVEY.OBS)
    fail("the installed demo did not make its job folder in the folder it was run from")
  endif()
endif()
file(REMOVE_RECURSE ${prefix})
message(STATUS "install check passed: ${PROGRAMS}")
