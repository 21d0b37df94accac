# Precompiled headers: most of the build's time is the compiler reading Qt's
# and GoogleTest's headers again for every file. Each library reads the
# headers nearly all of its files include once; the test programs share the
# one their support library made. CORVENA_PRECOMPILED=OFF builds without them
# (to find a file that forgot an include).
option(CORVENA_PRECOMPILED "Precompile the common Qt, GoogleTest and standard headers" ON)

set(CORVENA_PRECOMPILED_CORE
  <QByteArray> <QByteArrayView> <QDir> <QElapsedTimer> <QFile> <QFileInfo> <QObject> <QString> <QStringList>
  <algorithm> <array> <cstdint> <functional> <map> <memory> <optional> <string> <vector>)
set(CORVENA_PRECOMPILED_WIDGETS
  <QApplication> <QCheckBox> <QDialog> <QLabel> <QLineEdit> <QPushButton> <QTimer> <QWidget>)

# corvena_precompile(KIND target...): KIND is CORE (Qt Core and the standard
# library) or WIDGETS (those and the common widgets), for the user interface
# alone: the layers below it never see a widget's header.
function(corvena_precompile kind)
  if(NOT CORVENA_PRECOMPILED)
    return()
  endif()
  set(headers ${CORVENA_PRECOMPILED_CORE})
  if(kind STREQUAL "WIDGETS")
    list(APPEND headers ${CORVENA_PRECOMPILED_WIDGETS})
  elseif(NOT kind STREQUAL "CORE")
    message(FATAL_ERROR "corvena_precompile: CORE or WIDGETS, not ${kind}")
  endif()
  foreach(target ${ARGN})
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      target_precompile_headers(${target} PRIVATE ${headers})
    endif()
  endforeach()
endfunction()
