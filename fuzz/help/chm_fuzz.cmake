# The archive reader is hhctrl.ocx's own; chmlib is linked as the library links it.
set(links hhctrl kernel32)
set(includes ${CMAKE_SOURCE_DIR}/platform/hhctrl)
