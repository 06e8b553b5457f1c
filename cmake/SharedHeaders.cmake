# Most of what a source parses is Qt's and the standard library's headers. Sources of
# one kind share a precompiled set of them: one set for each kind, and for Qt Test
# programs one for each folder, since Qt Test's definitions name it. Only headers every
# source of the kind may see go in, so a plain library never gets a widget header this way.

set(QUILLBOX_STD_HEADERS
  <algorithm> <functional> <map> <memory> <optional> <span> <string> <string_view> <vector>)
set(QUILLBOX_CORE_HEADERS ${QUILLBOX_STD_HEADERS}
  <QByteArray> <QDir> <QFile> <QFileInfo> <QObject> <QPointer> <QProcess> <QStandardPaths>
  <QString> <QStringList> <QTemporaryDir> <QTimer>)
set(QUILLBOX_WIDGET_HEADERS ${QUILLBOX_CORE_HEADERS}
  <QAction> <QApplication> <QCheckBox> <QClipboard> <QComboBox> <QDialog> <QEvent> <QFont>
  <QFontMetrics> <QGridLayout> <QHBoxLayout> <QIcon> <QInputMethodEvent> <QKeyEvent> <QLabel>
  <QLineEdit> <QMainWindow> <QMenu> <QMimeData> <QMouseEvent> <QPainter> <QPalette> <QPixmap>
  <QPlainTextEdit> <QPushButton> <QRadioButton> <QScreen> <QScrollBar> <QStyle> <QTextBlock>
  <QTextDocument> <QTextLayout> <QToolBar> <QToolButton> <QTreeWidget> <QVBoxLayout> <QWidget>)

# kind: widgets (a widget library), qtest (a Qt Test program) or gtest (a GoogleTest program).
function(quillbox_shared_headers target kind)
  if(kind STREQUAL "widgets")
    set(headers ${QUILLBOX_WIDGET_HEADERS})
    set(libraries Qt6::Widgets)
  elseif(kind STREQUAL "qtest")
    set(headers ${QUILLBOX_WIDGET_HEADERS} <QtTest>)
    set(libraries Qt6::Widgets Qt6::Test)
  elseif(kind STREQUAL "gtest")
    # Some GoogleTest programs are plain C++ without Qt.
    set(headers ${QUILLBOX_STD_HEADERS} <gtest/gtest.h>)
    set(libraries GTest::gtest)
  else()
    message(FATAL_ERROR "quillbox_shared_headers: no kind ${kind}")
  endif()
  set(holder ${kind}_headers)
  if(kind STREQUAL "qtest")
    file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
    string(MAKE_C_IDENTIFIER "${holder}_${folder}" holder)
  endif()
  if(NOT TARGET ${holder})
    add_library(${holder} OBJECT "${PROJECT_SOURCE_DIR}/cmake/SharedHeaders.cpp")
    target_link_libraries(${holder} PRIVATE ${libraries})
    target_precompile_headers(${holder} PRIVATE ${headers})
    # Qt's users are compiled with -fPIC; the others are too, so one set fits them all.
    target_compile_options(${holder} PRIVATE -fPIC)
  endif()
  target_compile_options(${target} PRIVATE -fPIC)
  if(NOT kind STREQUAL "widgets" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # Through a precompiled header GCC loses that std::string is a system header's, and
    # warns of its own copies inlined into test bodies, which are in bounds.
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
  endif()
  target_precompile_headers(${target} REUSE_FROM ${holder})
endfunction()
