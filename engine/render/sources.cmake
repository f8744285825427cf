# Render layer: the drawing interface and shape tessellation. No third-party libraries.
set(ENGINE_RENDER_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/Rasterizer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Shapes.cpp
)
set(ENGINE_RENDER_LIBS)
