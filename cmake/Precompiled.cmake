# Precompiled headers. Qt's headers dominate the compile time of every file, and CI builds the
# whole tree twice on two cores; a small set of the headers nearly every file uses halves it.
# (Umbrella headers such as <QtWidgets> make it slower again: keep this list short.)
set(NLW_PCH_COMMON <QString> <QStringList> <QObject> <QWidget> <QLabel> <QPushButton>
  <QListWidget> <QNetworkReply> <pugixml.hpp> <memory> <vector> <map> <functional>)

function(nlw_precompile target)
  target_precompile_headers(${target} PRIVATE ${NLW_PCH_COMMON})
endfunction()
