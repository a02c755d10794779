# Writes a program's man page from its own --help with help2man, gzipped as Debian installs
# them. Run as a script: cmake -DPROGRAM=... -DTITLE=... -DVERSION=... -DHELP2MAN=...
#   -DSTATIC=FILE.h2m -DWORK=DIR -DOUTPUT=NAME.1.gz [-DSUBCOMMANDS=ON] -P ManPage.cmake
# STATIC holds the sections help2man cannot take from --help; WORK is a folder for the steps.
# SUBCOMMANDS: the page also gets a COMMANDS section with `PROGRAM help COMMAND` of every
# command that `PROGRAM --help` lists, so that each command's options are in it.
foreach(var PROGRAM TITLE VERSION HELP2MAN STATIC WORK OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "ManPage.cmake: ${var} is not set")
  endif()
endforeach()

function(run_program out)
  execute_process(COMMAND ${PROGRAM} ${ARGN} OUTPUT_VARIABLE text ERROR_VARIABLE err
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ${ARGN} failed (${status}): ${err}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Text as roff shows it line by line: backslashes and leading dots and quotes escaped.
function(as_roff_lines out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

run_program(help_text --help)
file(READ ${STATIC} include)

string(REGEX MATCH "Exit status:[^\n]*(\n[^\n]+)*" exit_status "${help_text}")
if(exit_status)
  string(REGEX REPLACE "^Exit status: *" "" exit_status "${exit_status}")
  string(REPLACE "\n" " " exit_status "${exit_status}")
  string(APPEND include "\n[EXIT STATUS]\n${exit_status}\n")
endif()

if(SUBCOMMANDS)
  string(APPEND include "\n[COMMANDS]\n")
  string(REGEX MATCHALL "\n  [a-z][a-z-]* " listed "${help_text}")
  foreach(entry IN LISTS listed)
    string(STRIP "${entry}" command)
    if(command STREQUAL "help")
      continue()
    endif()
    run_program(command_help help ${command})
    as_roff_lines(command_help "${command_help}")
    string(APPEND include ".SS ${command}\n.nf\n${command_help}.fi\n")
  endforeach()
endif()

get_filename_component(name ${OUTPUT} NAME_WE)
set(h2m ${WORK}/${name}.h2m)
set(page ${WORK}/${name}.1)
file(WRITE ${h2m} "${include}")
execute_process(COMMAND ${HELP2MAN} --no-info --section=1 --name=${TITLE}
    --version-string=${VERSION} --include=${h2m} --output=${page} ${PROGRAM}
  RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed for ${PROGRAM}: ${err}")
endif()
# -n: no name or time stamp in the archive, so that the page is the same on every build.
execute_process(COMMAND gzip -9n -c ${page} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip failed for ${page}")
endif()
