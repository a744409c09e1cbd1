set(links kernel32 gdi32)
set(includes ${CMAKE_SOURCE_DIR}/platform/gdi/fonts ${CMAKE_SOURCE_DIR}/platform/gdi/objects)
