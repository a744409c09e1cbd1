# The mask and picture readers are compiled into the fuzzer itself with
# coverage instrumentation, so that libFuzzer sees their branches (a linked
# ky721nwi would be opaque to it). They need only the kernel and C run-time
# parts of the layer, and user32 for the case mapping of date texts.
set(nwi_dir ${CMAKE_SOURCE_DIR}/src/nwi)
ky_code_dirs(nwi_dirs ${nwi_dir})
add_library(nwi_mask_fuzz_sources OBJECT
  ${nwi_dir}/edit/editmask.cpp ${nwi_dir}/format/numberformat.cpp ${nwi_dir}/edit/numberedit.cpp
  ${nwi_dir}/format/datetime.cpp ${nwi_dir}/format/datetext.cpp ${nwi_dir}/edit/dateedit.cpp
  ${nwi_dir}/format/intlsettings.cpp ${nwi_dir}/format/datatypes.cpp)
target_include_directories(nwi_mask_fuzz_sources PUBLIC ${nwi_dirs})
target_link_libraries(nwi_mask_fuzz_sources PUBLIC kernel32 user32 msvcrt)
set(links nwi_mask_fuzz_sources kernel32 user32 msvcrt)
