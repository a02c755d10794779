# Debian packages of the four install components (cmake/Install.cmake), made by CPack's DEB
# generator; scripts/package runs it on a build for the prefix /usr.
#   libnorvologicfuncwiz5       library    the library and its data
#   libnorvologicfuncwiz-dev    development
#   norvo-logicwiz-tools        tools      logicwiz, its modules, admin-server
#   norvo-logicwiz-calc         calc       the office extension, for every user
# Each package gets the licence as /usr/share/doc/PACKAGE/copyright and the changelog, and its
# lintian overrides (packaging/lintian/PACKAGE) say why a warning stands.
set(NLW_MAINTAINER "Norvo statement wizard maintainers <maintainers@norvo.example>")
set(NLW_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

set(NLW_PACKAGE_library libnorvologicfuncwiz${PROJECT_VERSION_MAJOR})
set(NLW_PACKAGE_development libnorvologicfuncwiz-dev)
set(NLW_PACKAGE_tools norvo-logicwiz-tools)
set(NLW_PACKAGE_calc norvo-logicwiz-calc)
set(NLW_PACKAGE_COMPONENTS library development tools)
if(TARGET logicwiz_oxt)
  list(APPEND NLW_PACKAGE_COMPONENTS calc)
endif()

# copyright in the machine-readable format, the licence's text from LICENSE.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE _license_lines)
list(SUBLIST _license_lines 4 -1 _license_lines)
set(NLW_LICENSE_BODY "")
foreach(_line IN LISTS _license_lines)
  if(_line STREQUAL "")
    string(APPEND NLW_LICENSE_BODY " .\n")
  else()
    string(APPEND NLW_LICENSE_BODY " ${_line}\n")
  endif()
endforeach()
string(STRIP "${NLW_LICENSE_BODY}" NLW_LICENSE_BODY)
set(NLW_LICENSE_BODY " ${NLW_LICENSE_BODY}")
set(_docs ${CMAKE_BINARY_DIR}/packaging)
configure_file(${NLW_PACKAGING_DIR}/copyright.in ${_docs}/copyright @ONLY)
# Compressed without name or time stamp, as Debian ships changelogs.
add_custom_command(OUTPUT ${_docs}/changelog.gz
  COMMAND gzip -9n -c ${NLW_PACKAGING_DIR}/changelog > ${_docs}/changelog.gz
  DEPENDS ${NLW_PACKAGING_DIR}/changelog
  COMMENT "Compressing the package changelog")
add_custom_target(nlw_package_changelog ALL DEPENDS ${_docs}/changelog.gz)

foreach(component IN LISTS NLW_PACKAGE_COMPONENTS)
  set(package ${NLW_PACKAGE_${component}})
  install(FILES ${_docs}/copyright ${_docs}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
  if(EXISTS ${NLW_PACKAGING_DIR}/lintian/${package})
    install(FILES ${NLW_PACKAGING_DIR}/lintian/${package}
      DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides COMPONENT ${component})
  endif()
  string(TOUPPER ${component} COMPONENT)
  set(CPACK_DEBIAN_${COMPONENT}_PACKAGE_NAME ${package})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME norvo-logicwiz)
set(CPACK_PACKAGE_VENDOR Norvo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${NLW_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_COMPONENTS_ALL ${NLW_PACKAGE_COMPONENTS})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.norvo.example/logicwiz")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Dependencies on other packages come from what the binaries link (dpkg-shlibdeps); the UNO
# libraries of the office are found in its program folder. Between our packages, the
# components' dependencies, at this version.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(NLW_LIBREOFFICE_PROGRAM)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${NLW_LIBREOFFICE_PROGRAM})
endif()
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
# The library's shlibs and its ldconfig trigger are ours (packaging/): CPack's
# own would call ldconfig from maintainer scripts.
configure_file(${NLW_PACKAGING_DIR}/shlibs.in ${_docs}/library-control/shlibs @ONLY)
configure_file(${NLW_PACKAGING_DIR}/triggers ${_docs}/library-control/triggers COPYONLY)

set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS library)
set(CPACK_COMPONENT_TOOLS_DEPENDS library)
set(CPACK_COMPONENT_CALC_DEPENDS tools)

set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA ${NLW_PACKAGING_DIR}/conffiles
  ${_docs}/library-control/shlibs ${_docs}/library-control/triggers)
set(CPACK_DEBIAN_LIBRARY_DESCRIPTION "statement wizard for logic worksheets (library)
The shared library that a spreadsheet host loads to let an administrator
compose logic statements: its dialogs pick a statement from a catalogue, or
a user-defined function from the admin server, fill in its values and paste
the statement into the active cell. This package holds the library, its
statement catalogue and its texts.")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "statement wizard for logic worksheets (development files)
The C interface norvo_logicwiz.h of the statement wizard's library, the link
to build against it, and its pkg-config file and CMake package, for
developers of spreadsheet hosts and add-ins.")
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_TOOLS_DESCRIPTION "statement wizard for logic worksheets (demo host and tools)
logicwiz opens a demo host with the statement wizard beside a spreadsheet
window, and runs the administrators' tools: write a text into a workbook,
check or read the catalogue, query the admin service, print the texts.
admin-server is a stand-in admin server for trying the wizard.")
set(CPACK_DEBIAN_CALC_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_CALC_PACKAGE_DEPENDS "libreoffice-calc")
set(CPACK_DEBIAN_CALC_DESCRIPTION "statement wizard for logic worksheets (LibreOffice Calc extension)
The office extension that puts the statement wizard into the Tools > Add-Ons
menu of LibreOffice Calc, installed for every user of the system.")

include(CPack)
