# The picture libraries behind picture/'s decoders (libpng, libjpeg-turbo,
# giflib, libwebp with its demuxer, zlib), as one interface target,
# kestrum_picture_codecs, for the same decoders on every platform:
# - Windows: static archives built from Debian's source packages of the
#   versions the native build links (scripts/lib/win32-libs.sh, run here at
#   configure time; cached in build/win32-libs, redone only when a version
#   changes). Their licences are in build/win32-libs/i686-w64-mingw32/licenses.
# - Linux, static kestrum-cli (KESTRUM_STATIC_CLI): Debian's -dev archives.
# - Linux otherwise: Debian's shared libraries; with KESTRUM_PACKAGE_LINK (the
#   Debian package's kestrum-cli) only their headers here, the libraries
#   being loaded at their first call (cli/CMakeLists.txt, from
#   kestrum_picture_libraries and the imported targets below).
# zlib is also the one ZLIB::ZLIB of the Windows build.
# Beside them, found and built the same way though no decoder uses it:
# libdeflate, for the CRC-32 (base/crc32.cpp), as kestrum_deflate.
add_library(kestrum_picture_codecs INTERFACE)
# The libraries themselves, as a program links them.
add_library(kestrum_picture_libraries INTERFACE)
# libwebp's mux, which only the tests use (to make animated WebPs).
add_library(kestrum_webp_mux INTERFACE)
# libdeflate, as a program links it.
add_library(kestrum_deflate INTERFACE)

if(WIN32)
  set(KESTRUM_WIN32_LIBS_DIR ${PROJECT_SOURCE_DIR}/build/win32-libs
      CACHE PATH "Where the Windows build's picture libraries are built")
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/lib/win32-libs.sh ${KESTRUM_WIN32_LIBS_DIR}
                  RESULT_VARIABLE built)
  if(NOT built EQUAL 0)
    message(FATAL_ERROR "The picture libraries for Windows could not be built (above: why)")
  endif()
  set(prefix ${KESTRUM_WIN32_LIBS_DIR}/i686-w64-mingw32)
  set(KESTRUM_PICTURE_LICENSES ${prefix}/licenses)
  set(ZLIB_INCLUDE_DIR ${prefix}/include CACHE PATH "" FORCE)
  set(ZLIB_LIBRARY ${prefix}/lib/libz.a CACHE FILEPATH "" FORCE)
  foreach(lib png16 jpeg gif webpdemux webp z)
    list(APPEND archives ${prefix}/lib/lib${lib}.a)
  endforeach()
  target_include_directories(kestrum_picture_libraries SYSTEM INTERFACE ${prefix}/include)
  target_link_libraries(kestrum_picture_libraries INTERFACE ${archives})
  target_link_libraries(kestrum_webp_mux INTERFACE ${prefix}/lib/libwebpmux.a
                                                   kestrum_picture_libraries)
  target_include_directories(kestrum_deflate SYSTEM INTERFACE ${prefix}/include)
  target_link_libraries(kestrum_deflate INTERFACE ${prefix}/lib/libdeflate.a)
  # Reconfigure when the script changes (its stamp decides what is redone).
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${PROJECT_SOURCE_DIR}/scripts/lib/win32-libs.sh)
elseif(KESTRUM_STATIC_CLI)
  find_path(KESTRUM_GIF_INCLUDE gif_lib.h REQUIRED)
  find_path(KESTRUM_WEBP_INCLUDE webp/demux.h REQUIRED)
  find_library(KESTRUM_PNG_ARCHIVE NAMES libpng16.a libpng.a REQUIRED)
  find_library(KESTRUM_JPEG_ARCHIVE NAMES libjpeg.a REQUIRED)
  find_library(KESTRUM_GIF_ARCHIVE NAMES libgif.a REQUIRED)
  find_library(KESTRUM_WEBPDEMUX_ARCHIVE NAMES libwebpdemux.a REQUIRED)
  find_library(KESTRUM_WEBP_ARCHIVE NAMES libwebp.a REQUIRED)
  find_library(KESTRUM_WEBPMUX_ARCHIVE NAMES libwebpmux.a REQUIRED)
  find_library(KESTRUM_Z_ARCHIVE NAMES libz.a REQUIRED)
  find_package(Threads REQUIRED)
  target_link_libraries(
    kestrum_picture_libraries
    INTERFACE ${KESTRUM_PNG_ARCHIVE} ${KESTRUM_JPEG_ARCHIVE} ${KESTRUM_GIF_ARCHIVE}
              ${KESTRUM_WEBPDEMUX_ARCHIVE} ${KESTRUM_WEBP_ARCHIVE} ${KESTRUM_Z_ARCHIVE}
              Threads::Threads m)
  target_link_libraries(kestrum_webp_mux INTERFACE ${KESTRUM_WEBPMUX_ARCHIVE}
                                                   kestrum_picture_libraries)
  find_path(KESTRUM_DEFLATE_INCLUDE libdeflate.h REQUIRED)
  find_library(KESTRUM_DEFLATE_ARCHIVE NAMES libdeflate.a REQUIRED)
  target_link_libraries(kestrum_deflate INTERFACE ${KESTRUM_DEFLATE_ARCHIVE})
else()
  find_package(PNG REQUIRED)
  find_package(JPEG REQUIRED)
  find_package(GIF REQUIRED)
  # libwebp has no CMake module: its two shared libraries as imported
  # targets, which the package's first-call loading reads too.
  find_path(KESTRUM_WEBP_INCLUDE webp/demux.h REQUIRED)
  foreach(lib webp webpdemux webpmux)
    string(TOUPPER ${lib} upper)
    find_library(KESTRUM_${upper}_LIBRARY NAMES ${lib} REQUIRED)
    add_library(Kestrum::${lib} SHARED IMPORTED GLOBAL)
    set_target_properties(Kestrum::${lib} PROPERTIES IMPORTED_LOCATION ${KESTRUM_${upper}_LIBRARY}
                          INTERFACE_INCLUDE_DIRECTORIES ${KESTRUM_WEBP_INCLUDE})
  endforeach()
  target_link_libraries(kestrum_picture_libraries INTERFACE PNG::PNG JPEG::JPEG GIF::GIF
                                                            Kestrum::webpdemux Kestrum::webp m)
  target_link_libraries(kestrum_webp_mux INTERFACE Kestrum::webpmux kestrum_picture_libraries)
  # libdeflate has no CMake module either; the package's first-call loading
  # reads its imported target.
  find_path(KESTRUM_DEFLATE_INCLUDE libdeflate.h REQUIRED)
  find_library(KESTRUM_DEFLATE_LIBRARY NAMES deflate REQUIRED)
  add_library(Kestrum::deflate SHARED IMPORTED GLOBAL)
  set_target_properties(Kestrum::deflate PROPERTIES IMPORTED_LOCATION ${KESTRUM_DEFLATE_LIBRARY}
                        INTERFACE_INCLUDE_DIRECTORIES ${KESTRUM_DEFLATE_INCLUDE})
  target_link_libraries(kestrum_deflate INTERFACE Kestrum::deflate)
endif()

if(KESTRUM_PACKAGE_LINK)
  foreach(library PNG::PNG JPEG::JPEG GIF::GIF Kestrum::webp)
    target_include_directories(kestrum_picture_codecs SYSTEM INTERFACE
                               $<TARGET_PROPERTY:${library},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
else()
  target_link_libraries(kestrum_picture_codecs INTERFACE kestrum_picture_libraries)
endif()
