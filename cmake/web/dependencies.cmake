# The browser build's dependencies: the libraries scripts/web_deps.sh built with emscripten from
# Debian's sources, and links to Debian's header-only libraries, all under NH_WEB_PREFIX. The
# targets carry the same names as the native ones, so the rest of the build does not tell them
# apart. OpenAL and WebGL 2 come with emscripten itself.
set(NH_WEB_DEPS_DEFAULT "$ENV{HOME}/.cache/nighthouse-web")
if(DEFINED ENV{NH_WEB_DEPS})
  set(NH_WEB_DEPS_DEFAULT "$ENV{NH_WEB_DEPS}")
endif()
set(NH_WEB_PREFIX "${NH_WEB_DEPS_DEFAULT}/prefix" CACHE PATH "Where scripts/web_deps.sh installed")
if(NOT EXISTS "${NH_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "No browser libraries in ${NH_WEB_PREFIX}: run scripts/web.sh (or "
                      "scripts/web_deps.sh) first")
endif()
set(inc "${NH_WEB_PREFIX}/include")
set(lib "${NH_WEB_PREFIX}/lib")

# Never the machine's /usr/include: only the links in the prefix.
function(nh_header_only name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${inc}" ${ARGN})
endfunction()
nh_header_only(glm::glm)
nh_header_only(fmt::fmt INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY=1)
nh_header_only(nlohmann_json::nlohmann_json)
nh_header_only(CLI11::CLI11)
set(STB_INCLUDE_DIR "${inc}/stb")
set(TINYGLTF_INCLUDE_DIR "${inc}")

function(nh_static name file)
  add_library(${name} STATIC IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES IMPORTED_LOCATION "${lib}/${file}" ${ARGN})
endfunction()

nh_static(nh_web_linear_math libLinearMath.a)
nh_static(nh_web_bullet_collision libBulletCollision.a INTERFACE_LINK_LIBRARIES nh_web_linear_math)
nh_static(nh_web_bullet_dynamics libBulletDynamics.a INTERFACE_LINK_LIBRARIES nh_web_bullet_collision)
add_library(PkgConfig::BULLET INTERFACE IMPORTED GLOBAL)
set_target_properties(PkgConfig::BULLET PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${inc}/bullet"
  INTERFACE_LINK_LIBRARIES nh_web_bullet_dynamics)

foreach(part Recast Detour DetourCrowd DetourTileCache)
  nh_static(Recast::${part} lib${part}.a INTERFACE_INCLUDE_DIRECTORIES "${inc}/recastnavigation")
endforeach()

nh_static(PkgConfig::SDL2 libSDL2.a INTERFACE_INCLUDE_DIRECTORIES "${inc}/SDL2")
# GL through the ES 3 headers emscripten maps onto WebGL 2 (src/engine/render/gl.h).
add_library(PkgConfig::EPOXY INTERFACE IMPORTED GLOBAL)
set_target_properties(PkgConfig::EPOXY PROPERTIES
  INTERFACE_LINK_OPTIONS "-sMIN_WEBGL_VERSION=2;-sMAX_WEBGL_VERSION=2")
add_library(PkgConfig::OPENAL INTERFACE IMPORTED GLOBAL)
set_target_properties(PkgConfig::OPENAL PROPERTIES INTERFACE_LINK_LIBRARIES openal)

if(NH_BUILD_TESTS)
  nh_static(GTest::gtest libgtest.a INTERFACE_INCLUDE_DIRECTORIES "${inc}")
  nh_static(GTest::gtest_main libgtest_main.a INTERFACE_LINK_LIBRARIES GTest::gtest)
  nh_static(GTest::gmock libgmock.a INTERFACE_LINK_LIBRARIES GTest::gtest)
  nh_static(GTest::gmock_main libgmock_main.a INTERFACE_LINK_LIBRARIES GTest::gmock)
endif()

# What libstb and libtinygltf hold natively, compiled here; find_library sees them as found.
add_library(nh_web_stb STATIC "${CMAKE_CURRENT_LIST_DIR}/stb_parts.cpp")
target_include_directories(nh_web_stb PRIVATE "${inc}/stb" "${inc}")
target_compile_options(nh_web_stb PRIVATE -w)
set(NH_STB_LIBRARY nh_web_stb CACHE STRING "stb's implementations" FORCE)
set(NH_TINYGLTF_LIBRARY nh_web_stb CACHE STRING "tinygltf's implementation" FORCE)

# Pages pack the assets when they link: each lists these files as link dependencies, so a
# changed or added asset packs them again.
file(GLOB_RECURSE NH_WEB_ASSET_FILES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/assets/*")
