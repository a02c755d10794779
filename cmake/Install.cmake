# What `cmake --install` lays out, as a host project expects to find a library:
#   lib/libNorvoLogicFuncWiz.so with its catalogue, texts and admin-root/ beside it
#   include/norvo_logicwiz.h, include/norvo_logicwiz_export.h
#   lib/pkgconfig/NorvoLogicFuncWiz.pc, lib/cmake/NorvoLogicFuncWiz/ (find_package, config mode)
#   bin/logicwiz, bin/admin-server, and lib/logicwiz/, the modules logicwiz loads for the
#   commands that need more than QtCore (component "tools")
# A host links the imported target NorvoLogicFuncWiz::NorvoLogicFuncWiz or uses pkg-config.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(NLW_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/NorvoLogicFuncWiz)

install(TARGETS NorvoLogicFuncWiz EXPORT NorvoLogicFuncWizTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/catalogue/
  DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/texts
  DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/help ${PROJECT_SOURCE_DIR}/data/logic
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/admin-root COMPONENT library)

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
      COMPONENT tools)
  endif()
endforeach()
