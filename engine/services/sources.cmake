# Settings store, data folder and JSON configuration helpers.
# Include from the top-level CMakeLists, then add ${ENGINE_SERVICES_SOURCES} to the engine
# target and link ${ENGINE_SERVICES_LIBS}. Include root must be the repository root.
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(ZLIB REQUIRED)
if(NOT EMSCRIPTEN)
  find_package(CURL REQUIRED)
endif()

set(ENGINE_SERVICES_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SettingsStore.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DataFolder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DataFolderLock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Json.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PngFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WebRequests.cpp
)
if(NOT EMSCRIPTEN)
  # The web page's requests and digest are in engine/platform/web (the browser's fetch, libmd).
  # On the desktop the libcurl backend is a module loaded on the first request (the top-level
  # CMakeLists builds it as merge_web); the engine holds only its loader.
  list(APPEND ENGINE_SERVICES_SOURCES ${CMAKE_CURRENT_LIST_DIR}/Md5.cpp
       ${CMAKE_CURRENT_LIST_DIR}/../platform/modules/LoadableModule.cpp
       ${CMAKE_CURRENT_LIST_DIR}/../platform/modules/WebRequestsModule.cpp
       ${CMAKE_CURRENT_LIST_DIR}/../platform/modules/VideoModule.cpp)
endif()

set(ENGINE_SERVICES_LIBS SQLite::SQLite3 nlohmann_json::nlohmann_json ZLIB::ZLIB)
if(NOT EMSCRIPTEN)
  set(ENGINE_SERVICES_PRIVATE_LIBS ${CMAKE_DL_LIBS})
endif()

# Tests: link GTest::gtest_main plus the engine target.
set(ENGINE_SERVICES_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/../../tests/engine/services_settings_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../../tests/engine/services_json_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../../tests/engine/services_datafolder_test.cpp
)

# Benchmark: link benchmark::benchmark_main plus the engine target.
set(ENGINE_SERVICES_BENCH_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/../../bench/bench_settings.cpp
)
