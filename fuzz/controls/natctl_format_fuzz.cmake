# The native library's formatting and the shared engine under it are
# compiled into the fuzzer with coverage instrumentation; the rest of the
# engine (the text helpers and the sub-allocator) comes from ky721nwi, which
# exports it.
set(kit_dir ${CMAKE_SOURCE_DIR}/src/ctlkit)
ky_code_dirs(kit_dirs ${kit_dir})
set(natctl_dir ${CMAKE_SOURCE_DIR}/src/natctl)
add_library(natctl_format_fuzz_sources OBJECT
  ${natctl_dir}/natformat.cpp ${kit_dir}/format/formatdata.cpp
  ${kit_dir}/edit/editmask.cpp ${kit_dir}/format/numberformat.cpp ${kit_dir}/edit/numberedit.cpp
  ${kit_dir}/format/datetime.cpp ${kit_dir}/format/datetext.cpp ${kit_dir}/edit/dateedit.cpp
  ${kit_dir}/format/intlsettings.cpp ${kit_dir}/format/datatypes.cpp)
target_include_directories(natctl_format_fuzz_sources PUBLIC ${kit_dirs} ${natctl_dir})
target_link_libraries(natctl_format_fuzz_sources PUBLIC ky721nwi user32 kernel32 msvcrt)
set(links natctl_format_fuzz_sources ky721nwi user32 kernel32 msvcrt)
