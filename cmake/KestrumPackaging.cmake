# What an install puts where, and the two packages CPack makes of it:
#   Linux:   a .deb of kestrum-cli with its man page, bash completion and docs;
#   Windows: a flat zip of Kestrum.exe, kestrum-cli.exe, README.txt, LICENSE.txt.
# Installed and packaged programs are stripped (cmake --install --strip, CPack).
include(GNUInstallDirs)

set(CPACK_PACKAGE_NAME kestrum)
set(CPACK_PACKAGE_VENDOR Veldane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "writes Kestrum's table files and BMP Table files")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  # The texts as Windows' own editors show them: .txt, CR LF.
  foreach(text README.md:README.txt LICENSE:LICENSE.txt)
    string(REPLACE ":" ";" pair ${text})
    list(GET pair 0 from)
    list(GET pair 1 to)
    configure_file(${PROJECT_SOURCE_DIR}/${from} ${CMAKE_BINARY_DIR}/package/${to}
                   @ONLY NEWLINE_STYLE CRLF)
  endforeach()
  install(TARGETS Kestrum kestrum-cli RUNTIME DESTINATION .)
  install(FILES ${CMAKE_BINARY_DIR}/package/README.txt ${CMAKE_BINARY_DIR}/package/LICENSE.txt
          DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  set(CPACK_PACKAGE_FILE_NAME kestrum-${PROJECT_VERSION}-win32)
else()
  install(TARGETS kestrum-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set(docdir ${CMAKE_INSTALL_DATADIR}/doc/kestrum)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${docdir})
  install(FILES ${PROJECT_SOURCE_DIR}/cli/kestrum-cli.bash
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME kestrum-cli)
  install(FILES ${PROJECT_SOURCE_DIR}/cli/_kestrum-cli
          DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)

  # The man page from the program's own --help and --version, at build time.
  find_program(KESTRUM_HELP2MAN help2man REQUIRED)
  set(man ${CMAKE_BINARY_DIR}/man/kestrum-cli.1)
  # Each command's help goes in a COMMANDS section of its own.
  set(commands ${CMAKE_BINARY_DIR}/man/commands.h2m)
  add_custom_command(
    OUTPUT ${man}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${CMAKE_COMMAND} -DCLI=$<TARGET_FILE:kestrum-cli> -DOUT=${commands}
            -P ${PROJECT_SOURCE_DIR}/cmake/man_commands.cmake
    COMMAND ${KESTRUM_HELP2MAN} --no-info --section=1 --include=${commands}
            --name=${CPACK_PACKAGE_DESCRIPTION_SUMMARY} --output=${man} $<TARGET_FILE:kestrum-cli>
    COMMAND ${CMAKE_COMMAND} -DMAN=${man} -P ${PROJECT_SOURCE_DIR}/cmake/man_commands.cmake
    COMMAND gzip -9nf ${man}
    DEPENDS kestrum-cli ${PROJECT_SOURCE_DIR}/cmake/man_commands.cmake
    COMMENT "Writing the man page kestrum-cli.1 from kestrum-cli --help"
    VERBATIM)
  add_custom_target(kestrum_man ALL DEPENDS ${man}.gz)
  install(FILES ${man}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_PACKAGE_NAME kestrum-cli)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Veldane")
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "kestrum-cli writes the sine and cosine table files and converts pictures\ninto the planar BMP Table files that Kestrum writes, byte for byte.")
  # The executable is static; should it ever link shared libraries, their
  # packages are declared from what it links.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

include(CPack)
