# The browser build: Debian's emscripten, with the few headers its libc++ 13 lacks
# (cmake/web/include, seen by em++ only), exceptions on (gone references need them), and node
# to run what the build runs (test discovery, the tests themselves, `nighthouse sim`).
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
set(NH_WEB_INCLUDE "${CMAKE_CURRENT_LIST_DIR}/include")
set(CMAKE_C_FLAGS_INIT "-fexceptions")
set(CMAKE_CXX_FLAGS_INIT "-fexceptions -isystem ${NH_WEB_INCLUDE}")
# Links stop at -O1: binaryen's whole-program passes take a quarter of a minute for each test
# binary and gain the tests nothing; the page players load links at -O3 (src/CMakeLists.txt).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions -sALLOW_MEMORY_GROWTH=1 -O1")
# Debian's node 20 would otherwise try its own fetch for the wasm file. The tests are short
# runs: node's quick compiler alone (no second, optimising pass over the hot code) takes a third
# less CPU over the suite (bench/README.md).
find_program(NH_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${NH_NODE};--no-experimental-fetch;--liftoff-only"
    CACHE STRING "How the build runs wasm programs" FORCE)
# Links at -O1 and above run emscripten's JS tools, which look for Debian's acorn here.
set(ENV{NODE_PATH} /usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_C_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
