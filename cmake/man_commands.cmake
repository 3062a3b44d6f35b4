# Writes a help2man include file (run at build time):
#   cmake -DCLI=path/to/kestrum-cli -DOUT=file -P man_commands.cmake
# and, once help2man has written the page, makes the help's exit-status list
# the page's EXIT STATUS section:
#   cmake -DMAN=kestrum-cli.1 -P man_commands.cmake
# COMMANDS holds each command's own help, as kestrum-cli help COMMAND shows
# it, for every command that kestrum-cli --help lists (its table of commands);
# SEE ALSO points at the window and the README.
if(DEFINED MAN)
  file(READ ${MAN} page)
  string(REPLACE ".SS \"Exit status:\"" ".SH \"EXIT STATUS\"" fixed "${page}")
  if(fixed STREQUAL page)
    message(FATAL_ERROR "${MAN} has no exit-status list")
  endif()
  file(WRITE ${MAN} "${fixed}")
  return()
endif()

execute_process(COMMAND ${CLI} --help OUTPUT_VARIABLE top RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "kestrum-cli --help failed")
endif()
# The names under "Commands:", up to the blank line that ends the list.
string(REGEX MATCH "\nCommands:\n(.*)" list "${top}")
string(REGEX REPLACE "\n\n.*" "" list "${CMAKE_MATCH_1}")
string(REGEX MATCHALL "(^|\n)  [a-z0-9]+" names "${list}")
set(commands "")
foreach(name ${names})
  string(STRIP "${name}" name)
  list(APPEND commands ${name})
endforeach()
if(NOT commands)
  message(FATAL_ERROR "kestrum-cli --help lists no commands")
endif()

set(text "[COMMANDS]\n")
foreach(command ${commands})
  # 72 columns: the page's indent takes the rest of 80.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env COLUMNS=72 ${CLI} help ${command}
                  OUTPUT_VARIABLE help RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "kestrum-cli help ${command} failed")
  endif()
  # roff: backslashes doubled, and no line may start with a dot or a quote.
  string(REPLACE "\\" "\\\\" help "${help}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
  string(APPEND text ".SS ${command}\n.nf\n${help}.fi\n")
endforeach()
string(APPEND text "[SEE ALSO]\n.BR kestrum (1),\nthe window that writes the same files;\n"
       "/usr/share/doc/kestrum-cli/README.md.gz.\n")
file(WRITE ${OUT} "${text}")
