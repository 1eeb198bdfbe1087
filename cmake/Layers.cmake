# One static library per folder, linked to the libraries beneath it and to nothing else.
#
#   tessalin_library(NAME [RECURSE] [DIRS folder...] [SOURCES file...] [EXCLUDE file...] [DEPS dep...])
#
# makes the target tessalin_NAME from every .cpp directly in each folder of DIRS (default: the
# folder NAME; with RECURSE, in its subfolders too), found again whenever a file is added, plus
# SOURCES (paths from the source root).
# A file an earlier library already holds is left out of the folder's sources, and EXCLUDE
# (paths from the source root) leaves out others. A DEPS entry is another of these libraries by
# its NAME (defined before it), else a CMake target or system library as it is.
#
# The layering is checked at build time: a shared library made of the whole archive and its DEPS
# alone must link with no undefined symbol, so a folder that calls into a folder above it (or
# beside it, unasked) fails to link instead of working by accident of the link order.
set_property(GLOBAL PROPERTY TESSALIN_LIBRARIES "")
set_property(GLOBAL PROPERTY TESSALIN_CLAIMED_SOURCES "")

set(TESSALIN_LAYER_CHECK_SOURCE ${CMAKE_BINARY_DIR}/layer_check.cpp)
# Written only when it changes, so configuring again relinks nothing.
file(CONFIGURE OUTPUT ${TESSALIN_LAYER_CHECK_SOURCE}
     CONTENT "// Empty: the check links the library's archive whole.\n")

function(tessalin_library name)
  cmake_parse_arguments(L "RECURSE" "" "DIRS;SOURCES;EXCLUDE;DEPS" ${ARGN})
  if(NOT L_DIRS AND NOT L_SOURCES)
    set(L_DIRS ${name})
  endif()
  get_property(claimed GLOBAL PROPERTY TESSALIN_CLAIMED_SOURCES)
  set(glob GLOB)
  if(L_RECURSE)
    set(glob GLOB_RECURSE)
  endif()
  set(sources)
  foreach(dir ${L_DIRS})
    file(${glob} found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  foreach(file ${L_SOURCES})
    list(APPEND sources ${CMAKE_SOURCE_DIR}/${file})
  endforeach()
  foreach(file ${claimed})
    list(REMOVE_ITEM sources ${file})
  endforeach()
  foreach(file ${L_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${file})
  endforeach()
  if(NOT sources)
    message(FATAL_ERROR "tessalin_library(${name}): no sources")
  endif()
  set_property(GLOBAL APPEND PROPERTY TESSALIN_CLAIMED_SOURCES ${sources})

  set(deps)
  foreach(dep ${L_DEPS})
    if(TARGET tessalin_${dep})
      list(APPEND deps tessalin_${dep})
    else()
      list(APPEND deps ${dep})
    endif()
  endforeach()

  add_library(tessalin_${name} STATIC ${sources})
  target_include_directories(tessalin_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(tessalin_${name} PUBLIC ${deps})
  set_property(GLOBAL APPEND PROPERTY TESSALIN_LIBRARIES tessalin_${name})

  add_library(tessalin_${name}_layer_check SHARED ${TESSALIN_LAYER_CHECK_SOURCE})
  target_link_libraries(tessalin_${name}_layer_check PRIVATE
                        "$<LINK_LIBRARY:WHOLE_ARCHIVE,tessalin_${name}>" ${deps})
  target_link_options(tessalin_${name}_layer_check PRIVATE -Wl,--no-undefined)
  set_target_properties(tessalin_${name}_layer_check PROPERTIES
                        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layer-check)
endfunction()
