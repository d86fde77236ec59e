# The browser build's programs, both the game's own main (src/main.cpp): the page in build/web/
# (the game, its data packed for download, the page's files from src/platform/web/page), and the
# game for node with the machine's real files in build/web-node/ (the native command line;
# headless runs and digests).
set(web_out ${CMAKE_SOURCE_DIR}/build/web)
set(node_out ${CMAKE_SOURCE_DIR}/build/web-node)
set(page ${CMAKE_SOURCE_DIR}/src/platform/web/page)

# Both: memory grows as the level needs; WebGL 2 (the node build links it, never opens it).
set(common_link -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=1048576 -sMIN_WEBGL_VERSION=2
  -sMAX_WEBGL_VERSION=2)

get_target_property(program_libraries keldron LINK_LIBRARIES)
add_executable(keldron_page ${CMAKE_SOURCE_DIR}/src/main.cpp)
target_compile_options(keldron_page PRIVATE ${KELDRON_WARNINGS})
target_link_libraries(keldron_page PRIVATE ${program_libraries})
# The game's data (all of assets/ but the recorded replays, which only tests play), downloaded
# into memory before start.
set(page_data "")
file(GLOB asset_parts RELATIVE ${CMAKE_SOURCE_DIR}/assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
list(REMOVE_ITEM asset_parts replays)
foreach(part ${asset_parts})
  list(APPEND page_data "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/${part}@/assets/${part}")
endforeach()
target_link_options(keldron_page PRIVATE ${common_link} -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js
  ${page_data} --pre-js ${page}/page.js "-sEXPORTED_FUNCTIONS=_main,_keldron_readout,_keldron_commit,_keldron_pause"
  # SDL's Web Audio driver calls two of emscripten's functions (its sound starts on the first
  # touch); their names begin with '$', so they are given in a file the shell does not read.
  @${page}/audio.rsp)
set_target_properties(keldron_page PROPERTIES OUTPUT_NAME keldron RUNTIME_OUTPUT_DIRECTORY ${web_out}
  LINK_DEPENDS "${page}/page.js;${page}/audio.rsp")

target_link_options(keldron PRIVATE ${common_link} -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
  --pre-js ${page}/node.js)
set_target_properties(keldron PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${node_out} LINK_DEPENDS "${page}/node.js")

# The benchmarks under node (scripts/bench-web): build/web-node/keldron_bench.js.
if(TARGET keldron_bench)
  target_link_options(keldron_bench PRIVATE ${common_link} -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
    --pre-js ${page}/node.js)
  set_target_properties(keldron_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${node_out} LINK_DEPENDS "${page}/node.js")
endif()
