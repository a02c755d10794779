# What `cmake --install` lays out (cmake/InstallLayout.cmake gives the folders), in four
# components, each file in exactly one; scripts/package makes a Debian package of each
# (packaging/):
#   library      LIBDIR/libNorvoLogicFuncWiz.so.5 (and .so.5.0.0), the catalogue and texts in
#                share/norvo-logicwiz/, the packaged settings etc/xdg/Norvo/NorvoLogicFuncWiz.conf
#   development  include/norvo_logicwiz.h and norvo_logicwiz_export.h, the .so link,
#                LIBDIR/pkgconfig/NorvoLogicFuncWiz.pc, LIBDIR/cmake/NorvoLogicFuncWiz/
#   tools        bin/logicwiz with its modules in LIBDIR/logicwiz/, bin/admin-server, the demo
#                host's server files in share/norvo-logicwiz/admin-root/, the man pages, the
#                menu entry, its metainfo and icon
#   calc         the office extension, unpacked where the office finds it for every user
#                (lib/libreoffice/share/extensions/norvo-logicwiz/)
# A host links the imported target NorvoLogicFuncWiz::NorvoLogicFuncWiz or uses pkg-config.
include(CMakePackageConfigHelpers)

set(NLW_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/NorvoLogicFuncWiz)
# Shared objects are not programs (Debian Policy 8.1): no execute bit.
set(NLW_LIBRARY_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

install(TARGETS NorvoLogicFuncWiz EXPORT NorvoLogicFuncWizTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library
    NAMELINK_COMPONENT development PERMISSIONS ${NLW_LIBRARY_PERMISSIONS}
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/catalogue/
  DESTINATION ${NLW_INSTALL_DATADIR} COMPONENT library)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/texts
  DESTINATION ${NLW_INSTALL_DATADIR} COMPONENT library)
# The packaged settings go where the library looks for them from its own path: /etc/xdg/Norvo
# for the prefix /usr, PREFIX/etc/xdg/Norvo otherwise (and wherever --prefix moves PREFIX).
file(RELATIVE_PATH NLW_PREFIX_TO_SYSCONFDIR ${CMAKE_INSTALL_PREFIX} ${CMAKE_INSTALL_FULL_SYSCONFDIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/settings/NorvoLogicFuncWiz.conf
  DESTINATION ${NLW_PREFIX_TO_SYSCONFDIR}/xdg/Norvo COMPONENT library)

install(EXPORT NorvoLogicFuncWizTargets NAMESPACE NorvoLogicFuncWiz::
  DESTINATION ${NLW_CMAKE_DIR} COMPONENT development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/NorvoLogicFuncWizConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/NorvoLogicFuncWizConfig.cmake INSTALL_DESTINATION ${NLW_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/NorvoLogicFuncWizConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/NorvoLogicFuncWizConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/NorvoLogicFuncWizConfigVersion.cmake
  DESTINATION ${NLW_CMAKE_DIR} COMPONENT development)

# Relocatable: the prefix is found from the .pc file's own place, wherever it was installed.
file(RELATIVE_PATH NLW_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(${PROJECT_SOURCE_DIR}/cmake/NorvoLogicFuncWiz.pc.in
  ${CMAKE_CURRENT_BINARY_DIR}/NorvoLogicFuncWiz.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/NorvoLogicFuncWiz.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)

foreach(tool logicwiz admin-server)
  if(TARGET ${tool})
    install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
  endif()
endforeach()
# Where logicwiz looks for them: logicwiz/ in the library's folder, as in the build tree.
foreach(module logicwiz_xlsx logicwiz_full)
  if(TARGET ${module})
    install(TARGETS ${module} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/logicwiz
      COMPONENT tools PERMISSIONS ${NLW_LIBRARY_PERMISSIONS})
  endif()
endforeach()
# Only the demo host's built-in server serves these.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/help ${PROJECT_SOURCE_DIR}/data/logic
  DESTINATION ${NLW_INSTALL_DATADIR}/admin-root COMPONENT tools)
# The demo host's menu entry (in Office), its AppStream metainfo and its icon.
configure_file(${PROJECT_SOURCE_DIR}/data/desktop/com.norvo.logicwiz.metainfo.xml
  ${CMAKE_CURRENT_BINARY_DIR}/com.norvo.logicwiz.metainfo.xml @ONLY)
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/com.norvo.logicwiz.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT tools)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/com.norvo.logicwiz.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT tools)
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/com.norvo.logicwiz.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT tools)
