# The native library's formatting and the custom library's engine under it
# are compiled into the fuzzer with coverage instrumentation; the rest of
# ky721nwi (its module state and window utilities) comes from the library.
set(nwi_dir ${CMAKE_SOURCE_DIR}/src/nwi)
ky_code_dirs(nwi_dirs ${nwi_dir})
set(natctl_dir ${CMAKE_SOURCE_DIR}/src/natctl)
add_library(natctl_format_fuzz_sources OBJECT
  ${natctl_dir}/natformat.cpp ${nwi_dir}/format/formatdata.cpp
  ${nwi_dir}/edit/editmask.cpp ${nwi_dir}/format/numberformat.cpp ${nwi_dir}/edit/numberedit.cpp
  ${nwi_dir}/format/datetime.cpp ${nwi_dir}/format/datetext.cpp ${nwi_dir}/edit/dateedit.cpp
  ${nwi_dir}/format/intlsettings.cpp ${nwi_dir}/format/datatypes.cpp)
target_include_directories(natctl_format_fuzz_sources PUBLIC ${nwi_dirs} ${natctl_dir})
target_link_libraries(natctl_format_fuzz_sources PUBLIC ky721nwi user32 kernel32 msvcrt)
set(links natctl_format_fuzz_sources ky721nwi user32 kernel32 msvcrt)
