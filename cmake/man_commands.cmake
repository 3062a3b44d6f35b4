# Writes a help2man include file whose COMMANDS section holds each command's
# own help, as kestrum-cli help COMMAND shows it (run at build time):
#   cmake -DCLI=path/to/kestrum-cli -DOUT=file -P man_commands.cmake
set(text "[COMMANDS]\n")
foreach(command table0 table1 bmp image preview info compare)
  execute_process(COMMAND ${CLI} help ${command} OUTPUT_VARIABLE help RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "kestrum-cli help ${command} failed")
  endif()
  # roff: backslashes doubled, and no line may start with a dot or a quote.
  string(REPLACE "\\" "\\\\" help "${help}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
  string(APPEND text ".SS ${command}\n.nf\n${help}.fi\n")
endforeach()
file(WRITE ${OUT} "${text}")
