# The mask and picture readers are compiled into the fuzzer itself with
# coverage instrumentation, so that libFuzzer sees their branches (a linked
# ky721nwi would be opaque to it). They need only the kernel and C run-time
# parts of the layer, and user32 for the case mapping of date texts.
set(kit_dir ${CMAKE_SOURCE_DIR}/src/ctlkit)
ky_code_dirs(kit_dirs ${kit_dir})
add_library(nwi_mask_fuzz_sources OBJECT
  ${kit_dir}/edit/editmask.cpp ${kit_dir}/format/numberformat.cpp ${kit_dir}/edit/numberedit.cpp
  ${kit_dir}/format/datetime.cpp ${kit_dir}/format/datetext.cpp ${kit_dir}/edit/dateedit.cpp
  ${kit_dir}/format/intlsettings.cpp ${kit_dir}/format/datatypes.cpp)
target_include_directories(nwi_mask_fuzz_sources PUBLIC ${kit_dirs})
target_link_libraries(nwi_mask_fuzz_sources PUBLIC kernel32 user32 msvcrt)
set(links nwi_mask_fuzz_sources kernel32 user32 msvcrt)
