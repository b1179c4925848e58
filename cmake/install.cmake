# Installation and the Debian packages.
#
#   cmake --install build --prefix DIR   programs in DIR/bin, model and word lists in
#                                        DIR/share/quantivo (where the programs look for them)
#   cpack --config build/CPackConfig.cmake   one .deb per component, installing into /usr:
#
#   component / package   what it holds
#   quantivo              the host, quantivo-analyze, quantivo-tree, quantivo-extract, the
#                         model and word lists, the browsers' manifests, the built extension
#   python3-quantivo      the Python module (its model is the one of the package quantivo)
#   quantivo-tools        quantivo-train and quantivo-eval (training and evaluation)
#   webext-quantivo       the extension where Debian's Chromium and Firefox load it at start
#
# The folders are fixed rather than taken from GNUInstallDirs: the programs find their data
# at <exe dir>/../share/quantivo, so bin and share must stay side by side.

set(QUANTIVO_CHROME_EXTENSION_ID "dehchgphekgfcchkefojcabkblhnoipc"
    CACHE STRING "Chromium extension allowed to start the installed host")
set(QUANTIVO_FIREFOX_ADDON_ID "reader@quantivo.org"
    CACHE STRING "Firefox add-on allowed to start the installed host")
set(QUANTIVO_EXTENSION_DIR "${CMAKE_SOURCE_DIR}/build/extension"
    CACHE PATH "The built extension (chromium/ and firefox/), installed when present")
set(QUANTIVO_PYTHON_INSTALL_DIR "" CACHE PATH
    "Folder that receives the package quantivo on installation (default: chosen by the prefix)")

set(host_programs quantivo quantivo-analyze quantivo-tree quantivo-extract)
set(tool_programs quantivo-train quantivo-eval)
foreach(program ${host_programs})
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION bin COMPONENT quantivo)
  endif()
endforeach()
foreach(program ${tool_programs})
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION bin COMPONENT quantivo-tools)
  endif()
endforeach()

install(DIRECTORY "${CMAKE_SOURCE_DIR}/models/de" DESTINATION share/quantivo/models
        COMPONENT quantivo)
install(DIRECTORY "${CMAKE_SOURCE_DIR}/rsc" DESTINATION share/quantivo COMPONENT quantivo)
foreach(browser chromium firefox)
  install(DIRECTORY "${QUANTIVO_EXTENSION_DIR}/${browser}/"
          DESTINATION share/quantivo/extension/${browser} OPTIONAL COMPONENT quantivo)
endforeach()
install(DIRECTORY "${CMAKE_SOURCE_DIR}/docs" DESTINATION share/doc/quantivo COMPONENT quantivo)
install(FILES "${CMAKE_SOURCE_DIR}/README.md" "${CMAKE_SOURCE_DIR}/LICENSE"
        DESTINATION share/doc/quantivo COMPONENT quantivo)
install(FILES "${CMAKE_SOURCE_DIR}/models/README.md" DESTINATION share/doc/quantivo
        RENAME MODEL.md COMPONENT quantivo)

# Every package carries the licence summary and the changelog (gzip -n: the same bytes on
# every build).
set(QUANTIVO_COMPONENTS quantivo quantivo-tools)
if(QUANTIVO_PYTHON_MODULE)
  list(APPEND QUANTIVO_COMPONENTS python3-quantivo)
endif()
list(APPEND QUANTIVO_COMPONENTS webext-quantivo)
set(changelog "${CMAKE_BINARY_DIR}/debian/changelog.gz")
add_custom_command(OUTPUT "${changelog}"
  COMMAND gzip -9n -c "${CMAKE_SOURCE_DIR}/cmake/changelog" > "${changelog}"
  DEPENDS "${CMAKE_SOURCE_DIR}/cmake/changelog" VERBATIM)
add_custom_target(quantivo_changelog ALL DEPENDS "${changelog}")
foreach(component ${QUANTIVO_COMPONENTS})
  install(FILES "${CMAKE_SOURCE_DIR}/cmake/copyright" "${changelog}"
          DESTINATION share/doc/${component} COMPONENT ${component})
endforeach()

# Manual pages made from each program's --help and --version by help2man, run on the name
# alone so that no build path gets into the page.
find_program(HELP2MAN help2man)
if(HELP2MAN)
  set(man_pages)
  set(what_quantivo "native-messaging host that finds statements of relative change for a browser")
  set(what_quantivo-analyze "analyse German sentences: trees and statements of relative change")
  set(what_quantivo-tree "print the German parser's dependency tree of a sentence")
  set(what_quantivo-extract "find statements of relative change in German corpora")
  set(what_quantivo-train "train quantivo's German tagger, lemmatiser and parser")
  set(what_quantivo-eval "measure quantivo's German parser on treebanks")
  foreach(program ${host_programs} ${tool_programs})
    if(NOT TARGET ${program})
      continue()
    endif()
    set(page "${CMAKE_BINARY_DIR}/man/${program}.1.gz")
    add_custom_command(OUTPUT "${page}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/man"
      COMMAND ${CMAKE_COMMAND} -E env "PATH=$<TARGET_FILE_DIR:${program}>:$ENV{PATH}"
              "${HELP2MAN}" --no-info --no-discard-stderr --section 1
              --name "${what_${program}}" --output "${CMAKE_BINARY_DIR}/man/${program}.1"
              ${program}
      COMMAND gzip -9nf "${CMAKE_BINARY_DIR}/man/${program}.1"
      DEPENDS ${program} VERBATIM)
    list(APPEND man_pages "${page}")
    if(program IN_LIST tool_programs)
      set(component quantivo-tools)
    else()
      set(component quantivo)
    endif()
    install(FILES "${page}" DESTINATION share/man/man1 COMPONENT ${component})
  endforeach()
  add_custom_target(quantivo_man_pages ALL DEPENDS ${man_pages})
else()
  message(STATUS "No manual pages: help2man is missing (apt-get install help2man)")
endif()

# The Python module, where Python looks: /usr/lib/python3/dist-packages for an installation
# into /usr (the package), <prefix>/lib/python3.X/dist-packages for any other prefix
# (/usr/local by default); the prefix is known only at install time. Its folders models and
# rsc are links to share/quantivo of the same prefix, where the module looks for its model.
if(QUANTIVO_PYTHON_MODULE)
  file(GLOB python_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/python/quantivo/*.py"
       "${CMAKE_SOURCE_DIR}/python/quantivo/*.pyi" "${CMAKE_SOURCE_DIR}/python/quantivo/py.typed")
  list(JOIN python_sources "\" \"" quoted_sources)
  set(versioned_site
      "lib/python${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}/dist-packages")
  install(CODE "
    set(site \"${QUANTIVO_PYTHON_INSTALL_DIR}\")
    if(NOT site AND CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
      set(site \"/usr/lib/python3/dist-packages\")
    elseif(NOT site)
      set(site \"\${CMAKE_INSTALL_PREFIX}/${versioned_site}\")
    endif()
    file(INSTALL \"$<TARGET_FILE:quantivo_python>\" \"${quoted_sources}\"
         DESTINATION \"\${site}/quantivo\")
    if(CMAKE_INSTALL_DO_STRIP)  # as install(TARGETS) does for the programs
      execute_process(COMMAND \"${CMAKE_STRIP}\"
        \"\$ENV{DESTDIR}\${site}/quantivo/$<TARGET_FILE_NAME:quantivo_python>\")
    endif()
    foreach(folder models rsc)
      file(RELATIVE_PATH target \"\${site}/quantivo\"
           \"\${CMAKE_INSTALL_PREFIX}/share/quantivo/\${folder}\")
      message(STATUS \"Installing: \$ENV{DESTDIR}\${site}/quantivo/\${folder} -> \${target}\")
      file(REMOVE \"\$ENV{DESTDIR}\${site}/quantivo/\${folder}\")
      file(CREATE_LINK \"\${target}\" \"\$ENV{DESTDIR}\${site}/quantivo/\${folder}\" SYMBOLIC)
    endforeach()" COMPONENT python3-quantivo)
endif()

# The browsers read native-messaging manifests from fixed system folders, so they are
# written only for an installation into /usr (the package, or `--prefix /usr` as root);
# below DESTDIR when staging. Any other prefix is registered per user with
# tools/install_host.sh --host DIR/bin/quantivo.
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    execute_process(
      COMMAND \"${CMAKE_COMMAND}\" -E env \"DESTDIR=\$ENV{DESTDIR}\"
              \"${CMAKE_SOURCE_DIR}/tools/install_host.sh\" --system --host /usr/bin/quantivo
              --browser chromium --chrome-id \"${QUANTIVO_CHROME_EXTENSION_ID}\"
              --browser firefox --firefox-id \"${QUANTIVO_FIREFOX_ADDON_ID}\"
      COMMAND_ERROR_IS_FATAL ANY)
  else()
    message(STATUS \"Browser manifests: run tools/install_host.sh --host \"
                   \"\${CMAKE_INSTALL_PREFIX}/bin/quantivo with your extension's id\")
  endif()" COMPONENT quantivo)

# Debian's Chromium loads every folder in /usr/share/chromium/extensions at start
# (/etc/chromium.d/extensions), Firefox the add-ons named by their id in its application's
# folder of /usr/share/mozilla/extensions: links there to the extension of the package
# quantivo, as Debian's webext-* packages have them. Packaged only when the extension was
# built (cmake/cpack_options.cmake).
set(firefox_application "{ec8030f7-c20a-464f-9b0e-13a3a9e97384}")
install(CODE "
  foreach(link \"share/chromium/extensions/quantivo;chromium\"
               \"share/mozilla/extensions/${firefox_application}/${QUANTIVO_FIREFOX_ADDON_ID};firefox\")
    list(GET link 0 path)
    list(GET link 1 browser)
    set(path \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${path}\")
    get_filename_component(folder \"\${path}\" DIRECTORY)
    file(RELATIVE_PATH target \"\${folder}\"
         \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/quantivo/extension/\${browser}\")
    message(STATUS \"Installing: \${path} -> \${target}\")
    file(MAKE_DIRECTORY \"\${folder}\")
    file(REMOVE \"\${path}\")
    file(CREATE_LINK \"\${target}\" \"\${path}\" SYMBOLIC)
  endforeach()" COMPONENT webext-quantivo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quantivo)
set(CPACK_PACKAGE_VENDOR quantivo)
set(CPACK_PACKAGE_CONTACT "quantivo developers <quantivo@quantivo.org>")
# Staged below DESTDIR with /usr as the prefix, as a system installation would be: the
# manifests' folders lie outside the prefix.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${QUANTIVO_COMPONENTS})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Each package's control data: name, summary and description (the first line is Debian's
# synopsis), section, relations and maintainer scripts.
set(model_notice "The German model may be used for non-commercial purposes only
(see /usr/share/doc/quantivo/copyright).")
set(exact "(= ${PROJECT_VERSION})")

set(CPACK_DEBIAN_QUANTIVO_PACKAGE_NAME quantivo)
set(CPACK_COMPONENT_QUANTIVO_DESCRIPTION
    "statements of relative change in German news, for a browser extension
quantivo finds statements of relative change in German text (Der Umsatz stieg
um 5 Prozent auf 3,2 Millionen Euro) and describes each as a structured
record. It runs as the native-messaging host of a browser extension; the
package registers it with Chromium and Firefox. Also quantivo-analyze,
quantivo-tree and quantivo-extract (whole corpora). It brings its own German
parser and model. ${model_notice}")
set(CPACK_DEBIAN_QUANTIVO_PACKAGE_SUGGESTS "webext-quantivo, python3-quantivo")
# The manifest in /etc is the administrator's to change: kept over upgrades.
file(WRITE "${CMAKE_BINARY_DIR}/debian/quantivo/conffiles"
     "/etc/chromium/native-messaging-hosts/org.quantivo.host.json\n")
set(CPACK_DEBIAN_QUANTIVO_PACKAGE_CONTROL_EXTRA "${CMAKE_BINARY_DIR}/debian/quantivo/conffiles")

set(CPACK_DEBIAN_PYTHON3-QUANTIVO_PACKAGE_NAME python3-quantivo)
set(CPACK_DEBIAN_PYTHON3-QUANTIVO_PACKAGE_SECTION python)
set(CPACK_COMPONENT_PYTHON3-QUANTIVO_DESCRIPTION
    "statements of relative change in German news, for Python
The Python module quantivo finds statements of relative change in German text
(Der Umsatz stieg um 5 Prozent auf 3,2 Millionen Euro) and gives each as a
record; it also gives the German parser's sentences, and runs over corpora on
Dask (python3 -m quantivo.distributed). It uses the model of the package
quantivo. ${model_notice}")
# The extension is built for one Python version (its file name says which).
if(QUANTIVO_PYTHON_MODULE)
  math(EXPR python_next "${Python3_VERSION_MINOR} + 1")
  set(CPACK_DEBIAN_PYTHON3-QUANTIVO_PACKAGE_DEPENDS "python3 (>= ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}), python3 (<< ${Python3_VERSION_MAJOR}.${python_next}), quantivo ${exact}")
endif()
set(CPACK_DEBIAN_PYTHON3-QUANTIVO_PACKAGE_SUGGESTS "python3-dask, python3-distributed")
# Byte-compiled on installation by Debian's py3compile, the compiled files removed again
# before removal: a __pycache__ left behind would turn `import quantivo` into an empty
# namespace package.
set(python_scripts "${CMAKE_BINARY_DIR}/debian/python3-quantivo")
file(WRITE "${python_scripts}/postinst" "#!/bin/sh
set -e
if [ \"$1\" = configure ] && command -v py3compile >/dev/null 2>&1; then
  py3compile -p python3-quantivo
fi
")
file(WRITE "${python_scripts}/prerm" "#!/bin/sh
set -e
if command -v py3clean >/dev/null 2>&1; then
  py3clean -p python3-quantivo
else
  find /usr/lib/python3/dist-packages/quantivo -depth -name __pycache__ -type d \\
    -exec rm -rf {} +
fi
")
file(CHMOD "${python_scripts}/postinst" "${python_scripts}/prerm"
     PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                 WORLD_EXECUTE)
set(CPACK_DEBIAN_PYTHON3-QUANTIVO_PACKAGE_CONTROL_EXTRA
    "${python_scripts}/postinst;${python_scripts}/prerm")

set(CPACK_DEBIAN_QUANTIVO-TOOLS_PACKAGE_NAME quantivo-tools)
set(CPACK_DEBIAN_QUANTIVO-TOOLS_PACKAGE_SECTION science)
set(CPACK_COMPONENT_QUANTIVO-TOOLS_DESCRIPTION
    "training and evaluation of quantivo's German parser
quantivo-train trains the German tagger, lemmatiser and dependency parser of
quantivo from treebanks; quantivo-eval measures a model on them. For those
who retrain or study the model of the package quantivo.")
set(CPACK_DEBIAN_QUANTIVO-TOOLS_PACKAGE_DEPENDS "quantivo ${exact}")

set(CPACK_DEBIAN_WEBEXT-QUANTIVO_PACKAGE_NAME webext-quantivo)
set(CPACK_DEBIAN_WEBEXT-QUANTIVO_PACKAGE_SECTION web)
set(CPACK_DEBIAN_WEBEXT-QUANTIVO_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_WEBEXT-QUANTIVO_PACKAGE_SHLIBDEPS OFF)
set(CPACK_COMPONENT_WEBEXT-QUANTIVO_DESCRIPTION
    "reader extension of quantivo for Chromium and Firefox
Marks the statements of relative change in the German article being read and
shows each as a graphic, using the host of the package quantivo. Installed
where Chromium and Firefox load extensions at start: restart the browser
after installing.")
set(CPACK_DEBIAN_WEBEXT-QUANTIVO_PACKAGE_DEPENDS "quantivo ${exact}")
set(CPACK_DEBIAN_WEBEXT-QUANTIVO_PACKAGE_ENHANCES "chromium, firefox-esr, firefox")

# Settings decided when cpack runs: whether the extension was built by then.
configure_file("${CMAKE_SOURCE_DIR}/cmake/cpack_options.cmake.in"
               "${CMAKE_BINARY_DIR}/CPackOptions.cmake" @ONLY)
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_BINARY_DIR}/CPackOptions.cmake")
include(CPack)

if(BUILD_TESTING)
  add_test(NAME installed_programs
           COMMAND "${CMAKE_SOURCE_DIR}/tests/install/installed_programs_test.sh"
                   "${CMAKE_BINARY_DIR}")
  # The packages are built from the plain build; a sanitized build is not shipped.
  if(NOT QUANTIVO_SANITIZE)
    add_test(NAME debian_package
             COMMAND "${CMAKE_SOURCE_DIR}/tests/install/debian_package_test.sh"
                     "${CMAKE_BINARY_DIR}" "${QUANTIVO_CHROME_EXTENSION_ID}"
                     "${QUANTIVO_FIREFOX_ADDON_ID}" "${QUANTIVO_EXTENSION_DIR}")
    set_tests_properties(debian_package PROPERTIES TIMEOUT 600)
  endif()
  # pip install . and python3 -m build's wheel, from this build's Python module.
  if(QUANTIVO_PYTHON_MODULE)
    add_test(NAME python_package
             COMMAND "${CMAKE_SOURCE_DIR}/tests/install/python_package_test.sh"
                     "${CMAKE_BINARY_DIR}")
    set_tests_properties(python_package PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
  endif()
endif()
