# Where everything goes, in the installation and in the build tree alike (Debian's layout for
# the prefix /usr: the library in the multiarch folder, read-only data in share/, the packaged
# settings in /etc/xdg):
#   bin/                                logicwiz, admin-server
#   LIBDIR/libNorvoLogicFuncWiz.so.5    the library; LIBDIR/logicwiz/ logicwiz's modules
#   share/norvo-logicwiz/               catalogue, texts/, the demo host's admin-root/
#   etc/xdg/Norvo/                      the packaged settings (NorvoLogicFuncWiz.conf)
# The build tree has the installation's folders, so that the paths the code finds from its own
# file are the same in both.
include(GNUInstallDirs)

set(NLW_DATA_SUBDIR norvo-logicwiz)
set(NLW_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/${NLW_DATA_SUBDIR})
set(NLW_BUILD_DATADIR ${CMAKE_BINARY_DIR}/${NLW_INSTALL_DATADIR})

set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${CMAKE_INSTALL_LIBDIR})
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${CMAKE_INSTALL_BINDIR})
set(CMAKE_BUILD_RPATH ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})

# The same relations as relative paths, for the code that finds the data and the settings
# from the library's own path (src/host/LibraryFolder.cpp).
file(RELATIVE_PATH _tool_to_library ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
file(RELATIVE_PATH _library_to_data ${CMAKE_INSTALL_FULL_LIBDIR}
  ${CMAKE_INSTALL_FULL_DATADIR}/${NLW_DATA_SUBDIR})
file(RELATIVE_PATH _library_to_settings ${CMAKE_INSTALL_FULL_LIBDIR}
  ${CMAKE_INSTALL_FULL_SYSCONFDIR}/xdg/Norvo)
set(NLW_LAYOUT_DEFINITIONS
  NLW_TOOL_TO_LIBRARY_FOLDER="${_tool_to_library}"
  NLW_LIBRARY_TO_DATA_FOLDER="${_library_to_data}"
  NLW_LIBRARY_TO_SETTINGS_FOLDER="${_library_to_settings}")
