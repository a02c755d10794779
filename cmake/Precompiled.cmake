# Precompiled headers. Qt's headers dominate the compile time of every file, and CI builds the
# whole tree twice on two cores; a small set of the headers nearly every file uses halves it.
# (Umbrella headers such as <QtWidgets> make it slower again: keep this list short.)
#
# GCC's precompiled-header flags in compile_commands.json confuse clangd and clang-tidy: the
# "tooling" preset switches them off (NLW_PRECOMPILED_HEADERS=OFF) for that purpose.
option(NLW_PRECOMPILED_HEADERS "Precompile the common headers (off for clangd and clang-tidy)" ON)
set(NLW_PCH_COMMON <QString> <QStringList> <QObject> <QWidget> <QLabel> <QPushButton>
  <QListWidget> <QNetworkReply> <pugixml.hpp> <memory> <vector> <map> <functional>)

# nlw_precompile(target [FIRST header...]): the FIRST headers go before everything else into
# every file of the target, precompiled or not.
function(nlw_precompile target)
  cmake_parse_arguments(PCH "" "" "FIRST" ${ARGN})
  if(NLW_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} PRIVATE ${PCH_FIRST} ${NLW_PCH_COMMON})
    return()
  endif()
  foreach(header ${PCH_FIRST})
    target_compile_options(${target} PRIVATE "SHELL:-include ${header}")
  endforeach()
endfunction()
