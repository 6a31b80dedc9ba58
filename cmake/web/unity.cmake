# The browser build compiles each target as a few large translation units (CMAKE_UNITY_BUILD in
# the web preset): em++ spends most of its time instantiating the same templates (JSON, GoogleTest)
# once per file, and merging files cuts the build to about a third. Files listed here keep their
# own unit because they share a file-local name with another file of the same target.
# A new clash shows as a "redefinition" error in build/web/.../Unity/unity_N_cxx.cxx: list the
# later file here, or give one of the two names a clearer name.
set(nh_own_units
  src/engine/loader:json_doc.cpp
  src/engine/sim:action_player.cpp
  tests:ads/triggers_test.cpp
  tests:atmosphere/lightning_test.cpp
  tests:chapter/opening_merge_test.cpp
  tests:input/ui_test.cpp
  tests:render/text_test.cpp
)
foreach(entry ${nh_own_units})
  string(REPLACE ":" ";" parts "${entry}")
  list(GET parts 0 dir)
  list(GET parts 1 file)
  set_source_files_properties("${PROJECT_SOURCE_DIR}/${dir}/${file}"
    DIRECTORY "${PROJECT_SOURCE_DIR}/${dir}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endforeach()
