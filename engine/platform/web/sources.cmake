# The web page's backends. Included by the top-level CMakeLists when building with emscripten,
# after the other engine source lists: every desktop-only source listed here leaves the engine and
# its browser counterpart takes its place. A new platform service adds its desktop file to
# ENGINE_DESKTOP_ONLY_SOURCES and its browser file to ENGINE_PLATFORM_WEB_SOURCES.
set(ENGINE_DESKTOP_ONLY_SOURCES
)
set(ENGINE_DESKTOP_ONLY_LIBS
)
set(ENGINE_PLATFORM_WEB_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/WebFetch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WebHost.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WebRequestsFetch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WebVideoDecoder.cpp
)
# The request signatures' MD5 comes from libmd in the page.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ENGINE_LIBMD REQUIRED IMPORTED_TARGET libmd)
list(APPEND ENGINE_SERVICES_PRIVATE_LIBS PkgConfig::ENGINE_LIBMD)

if(ENGINE_DESKTOP_ONLY_SOURCES)
  list(REMOVE_ITEM ENGINE_SERVICES_SOURCES ${ENGINE_DESKTOP_ONLY_SOURCES})
endif()
if(ENGINE_DESKTOP_ONLY_LIBS)
  list(REMOVE_ITEM ENGINE_SERVICES_LIBS ${ENGINE_DESKTOP_ONLY_LIBS})
endif()
list(APPEND ENGINE_SERVICES_SOURCES ${ENGINE_PLATFORM_WEB_SOURCES})
