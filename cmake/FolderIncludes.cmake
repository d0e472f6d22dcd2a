# Checks that every folder includes only the folders it may use:
#
#   cmake -DSOURCE_DIR=<tree> -P cmake/FolderIncludes.cmake
#
# Dependencies point one way, app -> business folders -> core -> framework -> platform, and a
# business folder uses another only where one of its forms opens the other's. Quoted includes
# of .cpp and .h files and the custom-widget headers of .ui files count. Every include that
# breaks the rules is listed ("<file>: <header>"), then the script fails.

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "FolderIncludes: set SOURCE_DIR to the tree to check")
endif()

set(business register changes batch search reports summary tools maintenance)
set(layers platform framework core)
# A business folder's forms that open another folder's forms:
#   search -> register, changes: a search result opens its asset card and its change voucher;
#   tools, summary -> reports:   the tool reports and the summary forms are report forms.
set(allowed_pairs search:register search:changes tools:reports summary:reports)

# May folder `from` include a header of folder `to`?
function(_may_use from to out)
  set(ok FALSE)
  if(from STREQUAL to)
    set(ok TRUE)
  elseif(from IN_LIST business)
    if(to IN_LIST layers OR "${from}:${to}" IN_LIST allowed_pairs)
      set(ok TRUE)
    endif()
  elseif(from STREQUAL "core")
    if(to STREQUAL "framework" OR to STREQUAL "platform")
      set(ok TRUE)
    endif()
  elseif(from STREQUAL "framework")
    if(to STREQUAL "platform")
      set(ok TRUE)
    endif()
  endif()
  set(${out} ${ok} PARENT_SCOPE)
endfunction()

set(checked ${layers} ${business})
set(known ${checked} app)
set(broken "")
foreach(from IN LISTS checked)
  file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}"
       "${SOURCE_DIR}/${from}/*.cpp" "${SOURCE_DIR}/${from}/*.h" "${SOURCE_DIR}/${from}/*.ui")
  list(SORT files)
  foreach(file IN LISTS files)
    file(STRINGS "${SOURCE_DIR}/${file}" lines REGEX "(#[ \t]*include[ \t]*\"|<header>)[A-Za-z_]+/")
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "(#[ \t]*include[ \t]*\"|<header>)(([A-Za-z_]+)/[^\"<]*)")
        continue()
      endif()
      set(header "${CMAKE_MATCH_2}")
      set(to "${CMAKE_MATCH_3}")
      if(NOT to IN_LIST known)
        continue()
      endif()
      _may_use(${from} ${to} ok)
      if(NOT ok)
        list(APPEND broken "${file}: ${header}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(broken)
  list(LENGTH broken count)
  list(JOIN broken "\n  " listed)
  message(FATAL_ERROR "${count} includes reach a folder their folder may not use:\n  ${listed}")
endif()
message(STATUS "Every folder includes only the folders it may use")
