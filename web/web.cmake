# The web page: the game's libraries without the desktop front ends, the web entry point, and the
# page's files, all written to MERGE_WEB_SITE_DIR. Included by the top-level CMakeLists when
# building with emscripten (scripts/web.sh build).
set(MERGE_WEB_SITE_DIR "${CMAKE_BINARY_DIR}/site" CACHE PATH "Folder the web page is written to")

# C++ exceptions carry configuration errors to the front end; the browser build catches them too,
# with WebAssembly's own exception handling (every browser of the last few years has it): the
# JavaScript emulation wraps every call that may throw and made the page a quarter larger.
# Its C++ library has only <experimental/coroutine>, which clang 14 warns about.
target_compile_options(engine PUBLIC -fwasm-exceptions -Wno-deprecated-experimental-coroutine)
target_link_options(engine PUBLIC -fwasm-exceptions)

# The page carries its fonts cut to the characters the game draws: printable ASCII, Latin-1 and
# the general punctuation and currency signs (names and amounts from the cash-out service), the
# multiplication sign. The outlines and hints of those glyphs stay as they are, so text looks as
# on the desktop; the OpenType layout tables go (the text is laid out without them) and of the
# names only the face's own and its copyright and licence. The Chinese texts of the cash panels need the desktop's fallback face, which the
# page does not carry.
find_program(MERGE_PYFTSUBSET pyftsubset)
if(NOT MERGE_PYFTSUBSET)
  message(FATAL_ERROR "The web page needs pyftsubset from Debian's fonttools (scripts/install-deps.sh installs it)")
endif()
set(MERGE_WEB_FONTS_DIR "${CMAKE_BINARY_DIR}/web-fonts")
set(MERGE_WEB_GLYPHS "U+0020-007E,U+00A0-00FF,U+2010-2027,U+2030-203A,U+20AC,U+2122,U+2212")
set(MERGE_WEB_FONTS)
foreach(face DejaVuSans DejaVuSans-Bold)
  add_custom_command(OUTPUT "${MERGE_WEB_FONTS_DIR}/${face}.ttf"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${MERGE_WEB_FONTS_DIR}"
    COMMAND ${MERGE_PYFTSUBSET} "${CMAKE_SOURCE_DIR}/assets/fonts/${face}.ttf" "--unicodes=${MERGE_WEB_GLYPHS}"
      --layout-features= --drop-tables+=GSUB,GPOS,GDEF,MATH --notdef-outline --name-IDs=0,1,2,3,4,5,6,13,14
      "--output-file=${MERGE_WEB_FONTS_DIR}/${face}.ttf"
    DEPENDS "${CMAKE_SOURCE_DIR}/assets/fonts/${face}.ttf"
    COMMENT "Cutting ${face} to the game's characters" VERBATIM)
  list(APPEND MERGE_WEB_FONTS "${MERGE_WEB_FONTS_DIR}/${face}.ttf")
endforeach()
add_custom_target(merge-web-fonts DEPENDS ${MERGE_WEB_FONTS})

add_executable(merge-game-web app/WebMain.cpp)
add_dependencies(merge-game-web merge-web-fonts)
target_link_libraries(merge-game-web PRIVATE merge_app)
set_target_properties(merge-game-web PROPERTIES OUTPUT_NAME merge-game RUNTIME_OUTPUT_DIRECTORY "${MERGE_WEB_SITE_DIR}")
target_link_options(merge-game-web PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sEXPORTED_FUNCTIONS=_main,_merge_qa,_merge_leave,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=ccall,FS
  -lidbfs.js
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=merge_web_library_deps
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/library.js"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
  "SHELL:--preload-file ${MERGE_WEB_FONTS_DIR}/DejaVuSans.ttf@/assets/fonts/DejaVuSans.ttf"
  "SHELL:--preload-file ${MERGE_WEB_FONTS_DIR}/DejaVuSans-Bold.ttf@/assets/fonts/DejaVuSans-Bold.ttf"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/config@/assets/config"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/promo@/assets/promo")
set_property(TARGET merge-game-web APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/pre.js" "${CMAKE_SOURCE_DIR}/web/library.js")
file(GLOB MERGE_WEB_ASSETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/config/* ${CMAKE_SOURCE_DIR}/assets/promo/*)
set_property(TARGET merge-game-web APPEND PROPERTY LINK_DEPENDS ${MERGE_WEB_ASSETS} ${MERGE_WEB_FONTS})

# The page, its service worker, manifest and icons, with the content hash of every file it loads.
find_program(MERGE_NODE node REQUIRED)
add_custom_command(TARGET merge-game-web POST_BUILD
  COMMAND ${MERGE_NODE} "${CMAKE_SOURCE_DIR}/web/make-site.mjs" --site "${MERGE_WEB_SITE_DIR}" --source "${CMAKE_SOURCE_DIR}/web"
  VERBATIM)
set_property(TARGET merge-game-web APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/index.html"
  "${CMAKE_SOURCE_DIR}/web/sw.js" "${CMAKE_SOURCE_DIR}/web/make-site.mjs")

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
