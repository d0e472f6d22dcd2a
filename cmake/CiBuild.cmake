# How the build is made: the linker of every build, and the build of a CI run.
#
# ORVAKEZ_CI_BUILD (./test sets it when ORVAKEZ_CI_BUILD=1 is in the environment, as .ci/run
# does) builds what the tests need for a small machine: -O1, no debug information, no benchmarks,
# and precompiled headers for the Qt and standard headers that most files include. A
# developer's build keeps its debug information and compiles without precompiled headers: a
# compiler run through ccache misses the cache for every file that uses one.
#
# mold links every build where it is installed (scripts/deps installs it): linking the test
# executables with the default linker took a third of a CI run.

option(ORVAKEZ_CI_BUILD "Build for a CI run: -O1, no debug information, no benchmarks, precompiled headers" OFF)

include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=mold" ORVAKEZ_HAVE_MOLD)
if(ORVAKEZ_HAVE_MOLD)
  add_link_options("-fuse-ld=mold")
elseif(ORVAKEZ_CI_BUILD)
  message(FATAL_ERROR "the CI build links with mold: run scripts/deps")
endif()

if(ORVAKEZ_CI_BUILD)
  # After the build type's -O2 and -g, so they win. -O1 compiles a fifth faster than -O2 and
  # keeps the precompiled headers (made with optimisation) usable; the tests barely notice.
  add_compile_options(-O1 -g0)
endif()

# The targets of orv_add_library and orv_add_tests, remembered for orv_precompile_headers.
function(orv_remember_target kind target)
  set_property(GLOBAL APPEND PROPERTY ORV_${kind}_TARGETS ${target})
endfunction()

# True in `out` when `target` links `lib`, directly or through the libraries it links.
function(_orv_links target lib out)
  set(stack ${target})
  set(seen "")
  while(stack)
    list(POP_FRONT stack t)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" t "${t}")
    if(t IN_LIST seen OR NOT TARGET "${t}")
      continue()
    endif()
    list(APPEND seen ${t})
    if(t STREQUAL lib)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    get_target_property(imported ${t} IMPORTED)
    set(libs "")
    if(NOT imported)
      get_target_property(libs ${t} LINK_LIBRARIES)
    endif()
    get_target_property(ilibs ${t} INTERFACE_LINK_LIBRARIES)
    foreach(l IN LISTS libs ilibs)
      if(l AND NOT l MATCHES "-NOTFOUND$")
        list(APPEND stack ${l})
      endif()
    endforeach()
  endwhile()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# In a CI build, four precompiled headers serve every library and test: one of Qt Core and
# the standard library, one with Qt Widgets too, and two with Qt Test for the tests (with Qt
# Network and without, which Qt Test's header tells apart). Each is compiled once, in a target
# of its own (REUSE_FROM), whose macros must all be those of its users: the compiler ignores a
# precompiled header made with a macro its user lacks, and then reads the headers as usual.
function(_orv_pch_target name kind)
  set(dir "${PROJECT_BINARY_DIR}/pch")
  if(kind STREQUAL "EXECUTABLE")
    # Executables, as the tests are: their position-independent code differs from a library's.
    file(WRITE "${dir}/main.cpp.in" "int main() { return 0; }\n")
    configure_file("${dir}/main.cpp.in" "${dir}/main.cpp" COPYONLY)
    add_executable(${name} "${dir}/main.cpp")
  else()
    file(WRITE "${dir}/empty.cpp.in" "// the precompiled header's own target\n")
    configure_file("${dir}/empty.cpp.in" "${dir}/empty.cpp" COPYONLY)
    add_library(${name} STATIC "${dir}/empty.cpp")
  endif()
  set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  target_link_libraries(${name} PRIVATE ${ARGN})
endfunction()

# Qt Test's header tests the folders a test is told of (for QFINDTESTDATA, which no test uses):
# without them, one precompiled header serves the tests of every folder.
function(_orv_without_test_folders target)
  target_compile_options(${target} PRIVATE -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
endfunction()

function(orv_precompile_headers)
  if(NOT ORVAKEZ_CI_BUILD)
    return()
  endif()
  set(std <algorithm> <atomic> <cstdint> <functional> <memory> <optional> <stdexcept> <thread> <vector>)
  set(core <QByteArray> <QDate> <QDateTime> <QDir> <QElapsedTimer> <QFile> <QFileInfo> <QHash> <QList>
      <QObject> <QPointer> <QString> <QStringList> <QTimer> <QVariant> <QVector>)
  set(widgets <QApplication> <QComboBox> <QHeaderView> <QKeyEvent> <QLabel> <QLineEdit> <QPainter>
      <QPushButton> <QVBoxLayout> <QWidget>)

  _orv_pch_target(orv_pch_core LIBRARY Qt6::Core)
  target_precompile_headers(orv_pch_core PRIVATE ${std} ${core})
  _orv_pch_target(orv_pch_widgets LIBRARY Qt6::Widgets)
  target_precompile_headers(orv_pch_widgets PRIVATE ${std} ${core} ${widgets})
  _orv_pch_target(orv_pch_tests EXECUTABLE Qt6::Widgets Qt6::Test)
  _orv_pch_target(orv_pch_network_tests EXECUTABLE Qt6::Widgets Qt6::Test Qt6::Network)
  foreach(t orv_pch_tests orv_pch_network_tests)
    target_precompile_headers(${t} PRIVATE ${std} ${core} ${widgets} <QtTest>)
    _orv_without_test_folders(${t})
  endforeach()

  get_property(libraries GLOBAL PROPERTY ORV_LIBRARY_TARGETS)
  foreach(t IN LISTS libraries)
    _orv_links(${t} Qt6::Widgets with_widgets)
    if(with_widgets)
      target_precompile_headers(${t} REUSE_FROM orv_pch_widgets)
    else()
      target_precompile_headers(${t} REUSE_FROM orv_pch_core)
    endif()
  endforeach()
  get_property(tests GLOBAL PROPERTY ORV_TEST_TARGETS)
  foreach(t IN LISTS tests)
    _orv_without_test_folders(${t})
    # A test includes its own moc file, so the moc's compilation unit of a test is empty:
    # read through the precompiled header it cost two seconds a test, without it nothing.
    get_target_property(bindir ${t} BINARY_DIR)
    set_source_files_properties("${bindir}/${t}_autogen/mocs_compilation.cpp" TARGET_DIRECTORY ${t}
                                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    _orv_links(${t} Qt6::Widgets with_widgets)
    _orv_links(${t} Qt6::Network with_network)
    if(NOT with_widgets)
      # A bare test lacks the widgets' include paths the shared headers were compiled with.
      continue()
    elseif(with_network)
      target_precompile_headers(${t} REUSE_FROM orv_pch_network_tests)
    else()
      target_precompile_headers(${t} REUSE_FROM orv_pch_tests)
    endif()
  endforeach()
endfunction()
