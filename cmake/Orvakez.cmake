# Build helpers shared by every folder.
#
# orv_add_library(<name> [FILES <files>...] [EXCLUDE <files>...] [DEPS <targets>...])
#   One static library per folder: every .cpp/.h/.ui/.qrc below the calling folder
#   (sub-folders that have their own CMakeLists.txt excluded). Include paths start at
#   the source root, so code includes "platform/data/Dataset.h". FILES (paths relative to
#   the folder) builds a library of those files alone, EXCLUDE leaves them out of the
#   folder's library: a few files that need less than their folder (no widgets) build
#   apart, their headers staying where their callers include them.
#
# orv_add_tests([LIBS <targets>...] [SOURCES <files>...] [DATABASE <tst_names>...])
#   One Qt Test executable per tst_*.cpp in the calling folder, registered with CTest and run
#   offscreen. A test named under DATABASE (its file name without .cpp) links the database
#   part of the test support and requires the private PostgreSQL cluster (fixture `pg`, label
#   `database`); every other test links only the part without the database and runs without
#   the cluster (label `pure`), so `ctest -L pure` needs no PostgreSQL at all. BARE tests
#   link Qt Test and their LIBS alone, not the test support (which brings the widgets): a
#   widget-free library shows so that its tests need nothing more.

function(_orv_collect_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS
       "${dir}/*.cpp" "${dir}/*.h" "${dir}/*.ui" "${dir}/*.qrc")
  # Leave out the files of nested folders that build their own library.
  file(GLOB_RECURSE nested CONFIGURE_DEPENDS "${dir}/*/CMakeLists.txt")
  foreach(cm IN LISTS nested)
    get_filename_component(sub "${cm}" DIRECTORY)
    list(FILTER found EXCLUDE REGEX "^${sub}/")
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(orv_add_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;FILES;EXCLUDE" ${ARGN})
  if(ARG_FILES)
    list(TRANSFORM ARG_FILES PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/" OUTPUT_VARIABLE srcs)
  else()
    _orv_collect_sources(srcs "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  foreach(file IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM srcs "${CMAKE_CURRENT_SOURCE_DIR}/${file}")
  endforeach()
  list(FILTER srcs INCLUDE REGEX "\\.(cpp|h|ui|qrc)$")
  set(cpps ${srcs})
  list(FILTER cpps INCLUDE REGEX "\\.cpp$")
  if(NOT cpps)
    set(stub "${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp")
    if(NOT EXISTS "${stub}")
      file(WRITE "${stub}" "// folder without sources yet\n")
    endif()
    list(APPEND srcs "${stub}")
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_BINARY_DIR}")
  set_target_properties(${name} PROPERTIES AUTOUIC_SEARCH_PATHS "${CMAKE_CURRENT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC Qt6::Core ${ARG_DEPS})
  orv_remember_target(LIBRARY ${name})
endfunction()

function(orv_add_tests)
  cmake_parse_arguments(ARG "BARE" "" "LIBS;SOURCES;DATABASE" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp")
  file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}")
  string(REPLACE "/" "_" prefix "${rel}")
  # A misspelt name would quietly run a database test without its cluster.
  foreach(name IN LISTS ARG_DATABASE)
    if(NOT EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp")
      message(FATAL_ERROR "orv_add_tests: DATABASE names ${name}, but there is no ${name}.cpp here")
    endif()
  endforeach()
  foreach(src IN LISTS tests)
    get_filename_component(base "${src}" NAME_WE)
    set(target "${prefix}_${base}")
    add_executable(${target} "${src}" ${ARG_SOURCES})
    orv_remember_target(TEST ${target})
    add_test(NAME ${target} COMMAND ${target})
    set(env "QT_QPA_PLATFORM=offscreen;ORVAKEZ_SOURCE_DIR=${PROJECT_SOURCE_DIR};ORVAKEZ_SCREENS_DIR=${PROJECT_BINARY_DIR}/screens")
    list(APPEND env ${ORV_SANITIZER_ENV})
    if(base IN_LIST ARG_DATABASE)
      target_link_libraries(${target} PRIVATE orv_testsupport_db Qt6::Test ${ARG_LIBS})
      set_tests_properties(${target} PROPERTIES FIXTURES_REQUIRED pg LABELS database
        ENVIRONMENT "${env};ORVAKEZ_PG_ENV=${PROJECT_SOURCE_DIR}/var/pg.env")
    elseif(ARG_BARE)
      target_link_libraries(${target} PRIVATE Qt6::Test ${ARG_LIBS})
      set_tests_properties(${target} PROPERTIES LABELS pure ENVIRONMENT "${env}")
    else()
      target_link_libraries(${target} PRIVATE orv_testsupport Qt6::Test ${ARG_LIBS})
      set_tests_properties(${target} PROPERTIES LABELS pure ENVIRONMENT "${env}")
    endif()
    set_tests_properties(${target} PROPERTIES TIMEOUT ${ORV_TEST_TIMEOUT})
  endforeach()
endfunction()

# orv_add_channel_runs(<test targets>...)
#   Runs each named test of the calling folder a second time over the in-process link of
#   the query service (ORVAKEZ_TEST_CHANNEL=local, see tests/support/TestChannel.h).
function(orv_add_channel_runs)
  foreach(target IN LISTS ARGN)
    get_test_property(${target} ENVIRONMENT env)
    get_test_property(${target} LABELS labels)
    get_test_property(${target} FIXTURES_REQUIRED fixtures)
    add_test(NAME ${target}_local COMMAND ${target})
    set_tests_properties(${target}_local PROPERTIES ENVIRONMENT "${env};ORVAKEZ_TEST_CHANNEL=local"
      LABELS "${labels}" TIMEOUT ${ORV_TEST_TIMEOUT})
    if(fixtures)
      set_tests_properties(${target}_local PROPERTIES FIXTURES_REQUIRED "${fixtures}")
    endif()
  endforeach()
endfunction()
