cmake_minimum_required(VERSION 3.25)
# cmake -DSOURCE_DIR=<src> -P check_layers.cmake
# Checks every project include under src/ against the layers of docs/architecture.md:
#   platform/   may include platform/
#   engine/     may include platform/ and engine/
#   behaviours  (player, interaction, enemy, chapter, atmosphere, menus, ads) may include
#               platform/ and the behaviour folders
#   app/        may include anything
# Prints every include that breaks the rule, with its file and line, and fails if any does.
set(behaviours player interaction enemy chapter atmosphere menus ads)
set(allowed_platform platform)
set(allowed_engine platform engine)
foreach(folder ${behaviours})
  set(allowed_${folder} platform ${behaviours})
endforeach()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
set(broken 0)
foreach(source ${sources})
  string(REGEX MATCH "^[^/]+" layer ${source})
  if(layer STREQUAL "app" OR NOT DEFINED allowed_${layer})
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^#include \"([^/\"]+)/")
      set(target ${CMAKE_MATCH_1})
      if(NOT target IN_LIST allowed_${layer})
        message("src/${source}:${number}: ${layer}/ may not include ${target}/ (${line})")
        math(EXPR broken "${broken} + 1")
      endif()
    endif()
  endforeach()
endforeach()
if(broken GREATER 0)
  message(FATAL_ERROR "${broken} include(s) cross the layers; see docs/architecture.md")
endif()
