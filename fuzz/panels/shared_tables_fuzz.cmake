# The panel registry library is loaded by name once the target's session is
# set; the window table's and panel table's layouts come from their headers.
set(links user32 kernel32)
set(loads ky721ZuntExt)
set(includes ${CMAKE_SOURCE_DIR}/platform/user/window ${CMAKE_SOURCE_DIR}/src/zuntext)
