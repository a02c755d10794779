# The layers of src/ as targets (src/CMakeLists.txt).
#
# nlw_layer(NAME SOURCES file... LINKS target...) makes the static library nlw_NAME of the
# files listed (relative to the folder's CMakeLists.txt) and links it PUBLIC with LINKS: the
# lower layers it uses and the outside libraries it calls. nlw_check_layers(), at the end,
# stops the configuration when a layer links one at or above its own rank or a .cpp file under
# src/ is in no layer, and writes layer-links.txt for scripts/check-layering, which compares
# the includes with these links.

# Bottom to top; ui and service share a rank and never link each other.
set(NLW_LAYER_RANKS base=1 host=2 catalogue=3 entry=4 ui=5 service=5 text=6 pages=7 picker=8
  captions=9 library=10)

function(nlw_layer_rank name out)
  foreach(pair ${NLW_LAYER_RANKS})
    if(pair MATCHES "^${name}=([0-9]+)$")
      set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "nlw_layer: '${name}' is no layer (cmake/Layers.cmake lists them)")
endfunction()

function(nlw_layer name)
  cmake_parse_arguments(LAYER "" "" "SOURCES;LINKS" ${ARGN})
  nlw_layer_rank(${name} rank)
  set(target nlw_${name})
  list(TRANSFORM LAYER_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  add_library(${target} STATIC ${LAYER_SOURCES})
  # An archive links nothing, so a layer compiles while the layers below it still build.
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON OPTIMIZE_DEPENDENCIES ON)
  target_include_directories(${target}
    PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/include ${NLW_EXPORT_HEADER_DIR})
  target_link_libraries(${target} PUBLIC ${LAYER_LINKS})
  # One set of precompiled headers for every layer, built once with nlw_base: a layer reuses it
  # only when compiled with the same Qt macros, so every layer sees all four modules' headers,
  # whichever it links.
  target_compile_definitions(${target} PRIVATE QT_CORE_LIB QT_GUI_LIB QT_WIDGETS_LIB QT_NETWORK_LIB)
  target_include_directories(${target} SYSTEM PRIVATE
    $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>
    $<TARGET_PROPERTY:Qt6::Network,INTERFACE_INCLUDE_DIRECTORIES>
    $<TARGET_PROPERTY:pugixml::pugixml,INTERFACE_INCLUDE_DIRECTORIES>)
  # moc only where a class of the layer's folder is a QObject: a moc step and its compilation
  # unit for each of the others would cost the build time for nothing. A new file in the folder
  # runs this again (the check's glob); a Q_OBJECT added to an existing header needs a cmake run.
  file(GLOB headers ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*/*.h)
  list(FILTER headers EXCLUDE REGEX "/host/calc/")
  set(qobjects "")
  foreach(file ${headers} ${LAYER_SOURCES})
    file(STRINGS ${file} found REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
    list(APPEND qobjects ${found})
  endforeach()
  if(NOT qobjects)
    set_target_properties(${target} PROPERTIES AUTOMOC OFF)
  endif()
  if(name STREQUAL "base")
    nlw_precompile(${target})
  elseif(NLW_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} REUSE_FROM nlw_base)
  endif()
  set_property(GLOBAL APPEND PROPERTY NLW_LAYERS ${name})
  set_property(GLOBAL APPEND PROPERTY NLW_LAYER_SOURCES ${LAYER_SOURCES})
  set_property(TARGET ${target} PROPERTY NLW_LAYER_RANK ${rank})
  set_property(TARGET ${target} PROPERTY NLW_LAYER_FILES ${LAYER_SOURCES})
endfunction()

function(nlw_check_layers)
  get_property(layers GLOBAL PROPERTY NLW_LAYERS)
  get_property(listed GLOBAL PROPERTY NLW_LAYER_SOURCES)
  set(report "# Written at configure time by cmake/Layers.cmake; read by scripts/check-layering.\n")
  foreach(name ${layers})
    get_target_property(rank nlw_${name} NLW_LAYER_RANK)
    get_target_property(links nlw_${name} LINK_LIBRARIES)
    set(lower "")
    foreach(link ${links})
      if(NOT link MATCHES "^nlw_(.+)$")
        continue()
      endif()
      set(other ${CMAKE_MATCH_1})
      if(NOT TARGET ${link} OR NOT other IN_LIST layers)
        message(FATAL_ERROR "nlw_${name} links ${link}, which is no layer")
      endif()
      get_target_property(other_rank ${link} NLW_LAYER_RANK)
      if(NOT other_rank LESS rank)
        message(FATAL_ERROR "nlw_${name} links ${link}, which is not below it: a layer links "
          "only the layers under it (docs/architecture.md)")
      endif()
      list(APPEND lower ${other})
    endforeach()
    list(JOIN lower " " lower)
    string(APPEND report "layer ${name} ${rank} links ${lower}\n")
    get_target_property(files nlw_${name} NLW_LAYER_FILES)
    foreach(file ${files})
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${file})
      string(APPEND report "file ${relative} ${name}\n")
    endforeach()
  endforeach()

  # A new file the lists forget would silently stay out of the build; CONFIGURE_DEPENDS makes
  # adding one run this check again.
  file(GLOB_RECURSE present CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.cpp)
  list(FILTER present EXCLUDE REGEX "/src/host/calc/")
  set(missing "")
  foreach(file ${present})
    if(NOT file IN_LIST listed)
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${file})
      get_filename_component(folder ${relative} DIRECTORY)
      string(REGEX REPLACE "^(src/[a-z]+).*" "\\1" folder "${folder}")
      string(APPEND missing "\n  ${relative}: add it to the SOURCES in ${folder}/CMakeLists.txt")
    endif()
  endforeach()
  if(missing)
    message(FATAL_ERROR "Source files in no layer's list:${missing}")
  endif()
  file(WRITE ${CMAKE_BINARY_DIR}/layer-links.txt "${report}")
endfunction()
