# Installation and the Debian package.
#
#   cmake --install build --prefix DIR   programs in DIR/bin, model and word lists in
#                                        DIR/share/quantivo (where the programs look for them)
#   cpack --config build/CPackConfig.cmake   quantivo_<version>_<arch>.deb, installing into /usr
#
# The folders are fixed rather than taken from GNUInstallDirs: the programs find their data
# at <exe dir>/../share/quantivo, so bin and share must stay side by side.

set(QUANTIVO_CHROME_EXTENSION_ID "dehchgphekgfcchkefojcabkblhnoipc"
    CACHE STRING "Chromium extension allowed to start the installed host")
set(QUANTIVO_FIREFOX_ADDON_ID "reader@quantivo.org"
    CACHE STRING "Firefox add-on allowed to start the installed host")
set(QUANTIVO_EXTENSION_DIR "${CMAKE_SOURCE_DIR}/build/extension"
    CACHE PATH "The built extension (chromium/ and firefox/), installed when present")

foreach(program quantivo quantivo-analyze quantivo-tree quantivo-extract quantivo-train
                quantivo-eval)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION bin)
  endif()
endforeach()

install(DIRECTORY "${CMAKE_SOURCE_DIR}/models/de" DESTINATION share/quantivo/models)
install(DIRECTORY "${CMAKE_SOURCE_DIR}/rsc" DESTINATION share/quantivo)
foreach(browser chromium firefox)
  install(DIRECTORY "${QUANTIVO_EXTENSION_DIR}/${browser}/"
          DESTINATION share/quantivo/extension/${browser} OPTIONAL)
endforeach()
install(DIRECTORY "${CMAKE_SOURCE_DIR}/docs" DESTINATION share/doc/quantivo)
install(FILES "${CMAKE_SOURCE_DIR}/README.md" "${CMAKE_SOURCE_DIR}/LICENSE"
              "${CMAKE_SOURCE_DIR}/cmake/copyright" DESTINATION share/doc/quantivo)
install(FILES "${CMAKE_SOURCE_DIR}/models/README.md" DESTINATION share/doc/quantivo
        RENAME MODEL.md)

# The browsers read native-messaging manifests from fixed system folders, so they are
# written only for an installation into /usr (the package, or `--prefix /usr` as root);
# below DESTDIR when staging. Any other prefix is registered per user with
# tools/install-host.sh --host DIR/bin/quantivo.
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    execute_process(
      COMMAND \"${CMAKE_COMMAND}\" -E env \"DESTDIR=\$ENV{DESTDIR}\"
              \"${CMAKE_SOURCE_DIR}/tools/install-host.sh\" --system --host /usr/bin/quantivo
              --browser chromium --chrome-id \"${QUANTIVO_CHROME_EXTENSION_ID}\"
              --browser firefox --firefox-id \"${QUANTIVO_FIREFOX_ADDON_ID}\"
      COMMAND_ERROR_IS_FATAL ANY)
  else()
    message(STATUS \"Browser manifests: run tools/install-host.sh --host \"
                   \"\${CMAKE_INSTALL_PREFIX}/bin/quantivo with your extension's id\")
  endif()")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quantivo)
set(CPACK_PACKAGE_VENDOR quantivo)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "statements of relative change in German news, for a browser extension")
set(CPACK_PACKAGE_DESCRIPTION
    "quantivo finds statements of relative change in German text (Der Umsatz stieg um 5 Prozent
auf 3,2 Millionen Euro) and describes each as a structured record. It runs as the
native-messaging host of a browser extension; the package registers it with Chromium and
Firefox. It brings its own German parser and model; the model may be used for non-commercial
purposes only (see /usr/share/doc/quantivo/copyright).")
# Staged below DESTDIR with /usr as the prefix, as a system installation would be: the
# manifests' folders lie outside the prefix.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "quantivo developers <quantivo@quantivo.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "chromium | firefox-esr | firefox")
# The manifest in /etc is the administrator's to change: kept over upgrades.
file(WRITE "${CMAKE_BINARY_DIR}/debian/conffiles"
     "/etc/chromium/native-messaging-hosts/org.quantivo.host.json\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${CMAKE_BINARY_DIR}/debian/conffiles")
include(CPack)

if(BUILD_TESTING)
  add_test(NAME installed_programs
           COMMAND "${CMAKE_SOURCE_DIR}/tests/install/installed_programs_test.sh"
                   "${CMAKE_BINARY_DIR}")
  # The package is built from the plain build; a sanitized build is not shipped.
  if(NOT QUANTIVO_SANITIZE)
    add_test(NAME debian_package
             COMMAND "${CMAKE_SOURCE_DIR}/tests/install/debian_package_test.sh"
                     "${CMAKE_BINARY_DIR}" "${QUANTIVO_CHROME_EXTENSION_ID}"
                     "${QUANTIVO_FIREFOX_ADDON_ID}" "${QUANTIVO_EXTENSION_DIR}")
  endif()
endif()
