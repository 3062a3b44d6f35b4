# Shared libraries that the Debian package's kestrum-cli loads at their first
# call instead of at start-up: only a command that decodes a picture (or
# computes a CRC-32) pays for mapping and relocating libpng, libjpeg, giflib,
# zlib and libdeflate. For each library, one assembly file defines every function the
# library exports, hidden in the executable, each in its own sections so that
# --gc-sections keeps only those the program calls. A function's entry jumps
# through its slot; the slot first leads to lazy_call.S, which loads the
# library (lazy_resolve.c), puts the function's address in the slot and jumps
# there. x86-64 only.
#
# Included: kestrum_lazy_libraries(TARGET LIBRARY...) makes the object
# library TARGET of the entries of each LIBRARY, an imported library target
# or a shared library's file.
# Run with cmake -DLIBRARY=FILE -DTAG=NAME -DOUT=FILE.S -P: writes the entries
# of the shared library FILE.

if(CMAKE_SCRIPT_MODE_FILE)
  execute_process(COMMAND readelf -dW ${LIBRARY} OUTPUT_VARIABLE dynamic
                  COMMAND_ERROR_IS_FATAL ANY)
  if(NOT dynamic MATCHES "Library soname: \\[([^]]+)\\]")
    message(FATAL_ERROR "lazy libraries: ${LIBRARY} has no soname")
  endif()
  set(soname ${CMAKE_MATCH_1})
  execute_process(COMMAND nm -D --defined-only --format=posix ${LIBRARY}
                  OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" lines "${symbols}")
  set(text "# Written by lazy_libraries.cmake from ${soname}.\n")
  string(APPEND text "\t.section .data.kestrum_lazy_${TAG},\"aw\",@progbits\n\t.balign 8\n"
         "\t.globl kestrum_lazy_${TAG}\n\t.hidden kestrum_lazy_${TAG}\n"
         "kestrum_lazy_${TAG}:\n\t.quad .Lsoname, 0\n.Lsoname:\n\t.asciz \"${soname}\"\n")
  set(count 0)
  foreach(line IN LISTS lines)
    # "NAME[@@VERSION] TYPE VALUE SIZE": the functions (T, W, i) of the
    # default version; older versions (one @) are not linked against.
    if(NOT line MATCHES "^([A-Za-z_][A-Za-z0-9_]*)(@@[A-Za-z0-9_.]+)? [TWi] ")
      continue()
    endif()
    set(name ${CMAKE_MATCH_1})
    string(APPEND text
           "\t.section .text.kestrum_lazy.${name},\"ax\",@progbits\n"
           "\t.globl ${name}\n\t.hidden ${name}\n\t.type ${name}, @function\n"
           "${name}:\n\tjmp *.Lslot${count}(%rip)\n"
           ".Lslow${count}:\n\tleaq .Lentry${count}(%rip), %r11\n\tjmp kestrum_lazy_call\n"
           "\t.size ${name}, .-${name}\n"
           "\t.section .data.kestrum_lazy.${name},\"aw\",@progbits\n\t.balign 8\n"
           ".Lslot${count}:\n\t.quad .Lslow${count}\n"
           ".Lentry${count}:\n\t.quad .Lslot${count}, .Lname${count}, kestrum_lazy_${TAG}\n"
           ".Lname${count}:\n\t.asciz \"${name}\"\n")
    math(EXPR count "${count} + 1")
  endforeach()
  if(count EQUAL 0)
    message(FATAL_ERROR "lazy libraries: no functions found in ${LIBRARY}")
  endif()
  string(APPEND text "\t.section .note.GNU-stack,\"\",@progbits\n")
  file(WRITE ${OUT} "${text}")
  return()
endif()

set(KESTRUM_LAZY_DIR ${CMAKE_CURRENT_LIST_DIR})
enable_language(ASM)

function(kestrum_lazy_libraries target)
  set(sources ${KESTRUM_LAZY_DIR}/lazy_call.S ${KESTRUM_LAZY_DIR}/lazy_resolve.c)
  foreach(library IN LISTS ARGN)
    # An imported target, or a shared library's file.
    if(TARGET ${library})
      set(file $<TARGET_FILE:${library}>)
    else()
      set(file ${library})
      get_filename_component(library ${library} NAME)
    endif()
    string(MAKE_C_IDENTIFIER ${library} tag)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/lazy/${tag}.S)
    add_custom_command(
      OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -DLIBRARY=${file} -DTAG=${tag} -DOUT=${out}
              -P ${KESTRUM_LAZY_DIR}/lazy_libraries.cmake
      DEPENDS ${KESTRUM_LAZY_DIR}/lazy_libraries.cmake
      COMMENT "Writing the entries of ${library}, loaded at its first call"
      VERBATIM)
    list(APPEND sources ${out})
  endforeach()
  add_library(${target} OBJECT ${sources})
endfunction()
