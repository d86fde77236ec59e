# The browser build's libraries: the same target names the native build gets from Debian's
# packages, made from the wasm prefix that scripts/web-libs builds (KELDRON_WASM_PREFIX).
if(NOT KELDRON_WASM_PREFIX OR NOT EXISTS ${KELDRON_WASM_PREFIX}/done)
  message(FATAL_ERROR "KELDRON_WASM_PREFIX must name the libraries built by scripts/web-libs (scripts/web sets it)")
endif()
set(wasm ${KELDRON_WASM_PREFIX})

# name INCLUDES <dirs> LIBS <archives in lib/>
function(keldron_wasm_library name)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}")
  set(libs "")
  foreach(lib ${ARG_LIBS})
    list(APPEND libs ${wasm}/lib/lib${lib}.a)
  endforeach()
  if(libs)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs}")
  endif()
endfunction()

keldron_wasm_library(SQLite::SQLite3 INCLUDES ${wasm}/include LIBS sqlite3)
keldron_wasm_library(nlohmann_json::nlohmann_json INCLUDES ${wasm}/include)
keldron_wasm_library(glm::glm INCLUDES ${wasm}/include)
keldron_wasm_library(SDL2::SDL2 INCLUDES ${wasm}/include/SDL2 LIBS SDL2)
keldron_wasm_library(TinyGLTF::TinyGLTF INCLUDES ${wasm}/include ${wasm}/include/stb LIBS tinygltf)
keldron_wasm_library(PkgConfig::BULLET INCLUDES ${wasm}/include/bullet LIBS BulletDynamics BulletCollision LinearMath)
keldron_wasm_library(PkgConfig::EPOXY INCLUDES ${CMAKE_SOURCE_DIR}/cmake/web-gl)
keldron_wasm_library(PkgConfig::STB INCLUDES ${wasm}/include LIBS stb)
keldron_wasm_library(PkgConfig::IMGUI INCLUDES ${wasm}/include/imgui ${wasm}/include/stb LIBS imgui)
keldron_wasm_library(PkgConfig::GLESV2)
keldron_wasm_library(benchmark::benchmark INCLUDES ${wasm}/include LIBS benchmark)
set_target_properties(benchmark::benchmark PROPERTIES INTERFACE_COMPILE_DEFINITIONS BENCHMARK_STATIC_DEFINE)
set(RECAST_INCLUDE_DIR ${wasm}/include/recastnavigation)
set(DETOURCROWD_LIB ${wasm}/lib/libDetourCrowd.a)
set(DETOUR_LIB ${wasm}/lib/libDetour.a)
set(RECAST_LIB ${wasm}/lib/libRecast.a)
set(IMGUI_BACKEND_DIR ${wasm}/share/imgui/backends)
set(IMGUI_BACKEND_INCLUDE_DIR ${wasm}/include/imgui/backends)

# Every object: wasm exceptions (the scene loader and the replay reader catch), wasm SIMD.
add_compile_options(-fwasm-exceptions -msimd128)
# glibc's sine, cosine, tangent and inverses ahead of musl's (cmake/web-libs): the floats of the
# native build on glibc, so a replay gives the same digest.
add_link_options(${wasm}/lib/libglibcmath.a)
# clang's words for what GCC does not report (the native build's compiler); the coroutine types
# come from <experimental/coroutine> on purpose (platform/scene/coroutine_library.h).
set(KELDRON_WEB_WARNINGS -Wno-unknown-warning-option -Wno-unused-lambda-capture -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)
