# Build helpers shared by every folder.
#
# orv_add_library(<name> [DEPS <targets>...])
#   One static library per folder: every .cpp/.h/.ui/.qrc below the calling folder
#   (sub-folders that have their own CMakeLists.txt excluded). Include paths start at
#   the source root, so code includes "platform/data/Dataset.h".
#
# orv_add_tests([LIBS <targets>...])
#   One Qt Test executable per tst_*.cpp in the calling folder, registered with CTest,
#   run offscreen against the private PostgreSQL cluster.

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
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  _orv_collect_sources(srcs "${CMAKE_CURRENT_SOURCE_DIR}")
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
endfunction()

function(orv_add_tests)
  cmake_parse_arguments(ARG "" "" "LIBS;SOURCES" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp")
  file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}")
  string(REPLACE "/" "_" prefix "${rel}")
  foreach(src IN LISTS tests)
    get_filename_component(base "${src}" NAME_WE)
    set(target "${prefix}_${base}")
    add_executable(${target} "${src}" ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE orv_testsupport Qt6::Test ${ARG_LIBS})
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES
      FIXTURES_REQUIRED pg
      TIMEOUT 300
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ORVAKEZ_PG_ENV=${PROJECT_SOURCE_DIR}/var/pg.env;ORVAKEZ_SOURCE_DIR=${PROJECT_SOURCE_DIR};ORVAKEZ_SCREENS_DIR=${PROJECT_BINARY_DIR}/screens")
  endforeach()
endfunction()
