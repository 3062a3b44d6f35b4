# What an install puts where; scripts/package makes the packages of it:
#   Linux:   kestrum-cli with its man page and bash completion (the .deb);
#   Windows: Kestrum.exe, kestrum-cli.exe and the texts for their users, at
#            the top of the install folder (the zip and the .msi).
# Installed programs are stripped with cmake --install --strip.
include(GNUInstallDirs)

set(KESTRUM_SUMMARY "writes Kestrum's table files and BMP Table files")

if(WIN32)
  # The texts as Windows' own editors show them: .txt, CR LF. The notices
  # name every component with its licence's text (packaging/windows/notices.py).
  foreach(text packaging/windows/README.txt:README.txt LICENSE:LICENSE.txt)
    string(REPLACE ":" ";" pair ${text})
    list(GET pair 0 from)
    list(GET pair 1 to)
    configure_file(${PROJECT_SOURCE_DIR}/${from} ${CMAKE_BINARY_DIR}/package/${to}
                   @ONLY NEWLINE_STYLE CRLF)
    install(FILES ${CMAKE_BINARY_DIR}/package/${to} DESTINATION .)
  endforeach()
  set(notices ${CMAKE_BINARY_DIR}/package/THIRD-PARTY-NOTICES.txt)
  add_custom_command(
    OUTPUT ${notices}
    COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/packaging/windows/notices.py
            ${PROJECT_SOURCE_DIR} ${KESTRUM_WIN32_LIBS_DIR} ${notices}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/windows/notices.py ${PROJECT_SOURCE_DIR}/packaging/copyright
            ${KESTRUM_WIN32_LIBS_DIR}/stamp)
  add_custom_target(kestrum_notices ALL DEPENDS ${notices})
  install(FILES ${notices} DESTINATION .)
  install(TARGETS Kestrum kestrum-cli RUNTIME DESTINATION .)
else()
  install(TARGETS kestrum-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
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
            --name=${KESTRUM_SUMMARY} --output=${man} $<TARGET_FILE:kestrum-cli>
    COMMAND ${CMAKE_COMMAND} -DMAN=${man} -P ${PROJECT_SOURCE_DIR}/cmake/man_commands.cmake
    COMMAND gzip -9nf ${man}
    DEPENDS kestrum-cli ${PROJECT_SOURCE_DIR}/cmake/man_commands.cmake
    COMMENT "Writing the man page kestrum-cli.1 from kestrum-cli --help"
    VERBATIM)
  add_custom_target(kestrum_man ALL DEPENDS ${man}.gz)
  install(FILES ${man}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# The CMake package (find_package(Kestrum): Kestrum::cli and kestrum_add_table).
# Installed beside the programs on Windows (cmake/, which find_package looks
# in below every folder on PATH) and in the data folder on Linux; the
# program is found from the package's own place. Version checks ignore the
# pointer size: a firmware build for a 32-bit target, or a 64-bit project
# on Windows, runs the same kestrum-cli.
include(CMakePackageConfigHelpers)
if(WIN32)
  set(KESTRUM_CMAKE_DIR cmake)
  set(KESTRUM_CLI_PATH "\${CMAKE_CURRENT_LIST_DIR}/../kestrum-cli.exe")
else()
  set(KESTRUM_CMAKE_DIR ${CMAKE_INSTALL_DATADIR}/cmake/Kestrum)
  set(KESTRUM_CLI_PATH "\${CMAKE_CURRENT_LIST_DIR}/../../../${CMAKE_INSTALL_BINDIR}/kestrum-cli")
endif()
set(package_in ${PROJECT_SOURCE_DIR}/packaging/cmake/KestrumConfig.cmake.in)
configure_file(${package_in} ${CMAKE_BINARY_DIR}/package/cmake/KestrumConfig.cmake @ONLY)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/cmake/KestrumConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
install(FILES ${CMAKE_BINARY_DIR}/package/cmake/KestrumConfig.cmake
              ${CMAKE_BINARY_DIR}/package/cmake/KestrumConfigVersion.cmake
        DESTINATION ${KESTRUM_CMAKE_DIR})

# The same package in the build folder (cmake-package/), naming the
# kestrum-cli built there: projects such as examples/firmware are built
# against it with -DKestrum_DIR=BUILD/cmake-package.
set(KESTRUM_CLI_PATH "$<TARGET_FILE:kestrum-cli>")
configure_file(${package_in} ${CMAKE_BINARY_DIR}/cmake-package/KestrumConfig.cmake.gen @ONLY)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/cmake-package/KestrumConfig.cmake
     INPUT ${CMAKE_BINARY_DIR}/cmake-package/KestrumConfig.cmake.gen)
configure_file(${CMAKE_BINARY_DIR}/package/cmake/KestrumConfigVersion.cmake
               ${CMAKE_BINARY_DIR}/cmake-package/KestrumConfigVersion.cmake COPYONLY)
