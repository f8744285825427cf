# The web page: the game's libraries without the desktop front ends, the web entry point, and the
# page's files, all written to MERGE_WEB_SITE_DIR. Included by the top-level CMakeLists when
# building with emscripten (scripts/web.sh build).
set(MERGE_WEB_SITE_DIR "${CMAKE_BINARY_DIR}/site" CACHE PATH "Folder the web page is written to")

# C++ exceptions carry configuration errors to the front end; the browser build catches them too.
# Its C++ library has only <experimental/coroutine>, which clang 14 warns about.
target_compile_options(engine PUBLIC -fexceptions -Wno-deprecated-experimental-coroutine)
target_link_options(engine PUBLIC -fexceptions)

add_executable(merge-game-web app/WebMain.cpp)
target_link_libraries(merge-game-web PRIVATE merge_app)
set_target_properties(merge-game-web PROPERTIES OUTPUT_NAME merge-game RUNTIME_OUTPUT_DIRECTORY "${MERGE_WEB_SITE_DIR}")
target_link_options(merge-game-web PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sEXPORTED_FUNCTIONS=_main,_merge_qa,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=ccall,FS
  -lidbfs.js
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=merge_web_library_deps
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/library.js"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/fonts/DejaVuSans.ttf@/assets/fonts/DejaVuSans.ttf"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/fonts/DejaVuSans-Bold.ttf@/assets/fonts/DejaVuSans-Bold.ttf"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/config@/assets/config")
set_property(TARGET merge-game-web APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/pre.js" "${CMAKE_SOURCE_DIR}/web/library.js")
file(GLOB MERGE_WEB_ASSETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/config/* ${CMAKE_SOURCE_DIR}/assets/fonts/*.ttf)
set_property(TARGET merge-game-web APPEND PROPERTY LINK_DEPENDS ${MERGE_WEB_ASSETS})

# The page itself and its service settings are copied as they are.
foreach(page_file index.html)
  configure_file(${CMAKE_SOURCE_DIR}/web/${page_file} ${MERGE_WEB_SITE_DIR}/${page_file} COPYONLY)
endforeach()

# Cash on in the page: the studio's settings (-DMERGE_CASHOUT_SETTINGS=FILE) are checked and served
# with it. The browser checks the service's certificate itself, so no CA file goes with them.
set(MERGE_CASHOUT_SETTINGS "" CACHE FILEPATH "The cash-out service's settings for a build with cash rewards (empty: coins only)")
file(REMOVE ${MERGE_WEB_SITE_DIR}/cashout.json)
if(MERGE_CASHOUT_SETTINGS)
  include(${CMAKE_SOURCE_DIR}/cmake/CashoutSettings.cmake)
  merge_ship_cashout_settings("${MERGE_CASHOUT_SETTINGS}" "${CMAKE_BINARY_DIR}/shipped")
  file(READ "${CMAKE_BINARY_DIR}/shipped/cashout.json" shipped)
  string(JSON shipped ERROR_VARIABLE no_ca REMOVE "${shipped}" caFile)
  file(WRITE "${MERGE_WEB_SITE_DIR}/cashout.json" "${shipped}\n")
endif()
