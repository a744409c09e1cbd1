# e32appc.dll is loaded by name.
set(links ky721lc kernel32)
set(loads e32appc)
set(includes ${CMAKE_SOURCE_DIR}/platform/e32appc/include)
