set(links kernel32)
set(includes ${CMAKE_SOURCE_DIR}/platform/kernel/files)
