# Build helpers shared by every library of the project.

# Calls from a shared library to a function it defines itself bind inside
# the library at link time, not through the PLT by name: a runner start made
# some 1,300 first calls that the dynamic loader resolved lazily, each a
# look-up through every loaded library, and each vtable slot of an own
# function was looked up by name at load. Data symbols (static members,
# static locals of inline functions, typeinfo) still bind by name, so an
# object defined in two libraries stays one object; a function the system
# libraries define (operator new, malloc) is not the library's own and stays
# replaceable.
string(APPEND CMAKE_SHARED_LINKER_FLAGS " -Wl,-Bsymbolic-functions")
string(APPEND CMAKE_MODULE_LINKER_FLAGS " -Wl,-Bsymbolic-functions")

# ky_code_dirs(<var> <folder>)
# The folder and its sub-folders of code, one per concept: every folder below
# it but tests/, res/, data/, include/ (public headers, named on their own)
# and those that build something of their own (main/, a CMakeLists.txt or a
# *.cmake file). A library's sources and include path.
function(ky_code_dirs VAR DIR)
  set(dirs ${DIR})
  file(GLOB children LIST_DIRECTORIES true ${DIR}/*)
  foreach(child ${children})
    get_filename_component(name ${child} NAME)
    file(GLOB own ${child}/CMakeLists.txt ${child}/*.cmake)
    if(IS_DIRECTORY ${child} AND NOT name MATCHES "^(tests|res|data|include|main)$" AND NOT own)
      ky_code_dirs(sub ${child})
      list(APPEND dirs ${sub})
    endif()
  endforeach()
  set(${VAR} ${dirs} PARENT_SCOPE)
endfunction()

# ky_code_sources(<var> <folder>): every *.cpp and *.c of the folder's code dirs.
function(ky_code_sources VAR DIR)
  ky_code_dirs(dirs ${DIR})
  set(sources)
  foreach(d ${dirs})
    file(GLOB s CONFIGURE_DEPENDS ${d}/*.cpp ${d}/*.c)
    list(APPEND sources ${s})
  endforeach()
  set(${VAR} ${sources} PARENT_SCOPE)
endfunction()

# ky_library(NAME <target> [SHARED|STATIC] SOURCES ... [LINK ...] [INCLUDE ...])
# Sources default to every *.cpp in the calling CMakeLists.txt's folder and its
# code sub-folders, which are also its include path (public when INCLUDE
# names the folder).
function(ky_library)
  cmake_parse_arguments(A "STATIC" "NAME" "SOURCES;LINK;INCLUDE;PRIVATE_LINK" ${ARGN})
  if(NOT A_SOURCES)
    ky_code_sources(A_SOURCES ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(NOT A_SOURCES)
    return()  # a library folder that has no code yet
  endif()
  if(A_STATIC)
    add_library(${A_NAME} STATIC ${A_SOURCES})
  else()
    add_library(${A_NAME} SHARED ${A_SOURCES})
    ky_stamp(${A_NAME})
  endif()
  ky_code_dirs(own ${CMAKE_CURRENT_SOURCE_DIR})
  set(public)
  foreach(d ${A_INCLUDE})
    if(d STREQUAL CMAKE_CURRENT_SOURCE_DIR)
      list(APPEND public ${own})
    else()
      list(APPEND public ${d})
    endif()
  endforeach()
  target_include_directories(${A_NAME} PUBLIC ${public} PRIVATE ${own})
  target_link_libraries(${A_NAME} PUBLIC ${A_LINK} PRIVATE ${A_PRIVATE_LINK})
  ky_unity_sources(${A_NAME})
endfunction()

# ky_macros_leak(<file> <var>)
# Whether a macro the file defines or undefines at file level would reach
# the files after it in a shared translation unit: true unless every macro
# it defines is undefined again, it undefines none of anyone else's, and no
# #include follows its first #define (a header read there would see the
# macro only when the file compiles alone).
function(ky_macros_leak FILE VAR)
  # Only the directive and the name: a whole line may end in a backslash,
  # which would join it to the next element of a CMake list.
  file(READ ${FILE} text)
  string(REGEX MATCHALL "\n#[ ]*(define|undef|include)[ ]+[A-Za-z0-9_]*" lines "\n${text}")
  set(defined)
  set(undefined)
  set(defining FALSE)
  foreach(line ${lines})
    if(line MATCHES "#[ ]*define[ ]+([A-Za-z_][A-Za-z0-9_]*)")
      list(APPEND defined ${CMAKE_MATCH_1})
      set(defining TRUE)
    elseif(line MATCHES "#[ ]*undef[ ]+([A-Za-z_][A-Za-z0-9_]*)")
      list(APPEND undefined ${CMAKE_MATCH_1})
    elseif(defining)
      set(${VAR} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  list(SORT defined)
  list(SORT undefined)
  if("${defined}" STREQUAL "${undefined}")
    set(${VAR} FALSE PARENT_SCOPE)
  else()
    set(${VAR} TRUE PARENT_SCOPE)
  endif()
endfunction()

# ky_unity_sources(<target>)
# Compiles the target's sources KY_UNITY_BATCH at a time as one translation
# unit each: the standard headers every file includes are read and their
# templates compiled once a batch instead of once a file, which was two
# thirds of a library's compile. A file keeps a unit of its own when a macro
# it defines or undefines would reach the files after it (see
# ky_macros_leak) or when its folder's CMakeLists.txt marks it
# SKIP_UNITY_BUILD_INCLUSION. A new file whose helpers (anonymous namespace or
# static) share a name with another file's of the same library fails to
# compile with "redefinition of" or "is ambiguous": rename the helper (or
# share one), or mark the file; -DKY_UNITY_BATCH=0 compiles each library as
# one unit, which shows every such clash at once.
set(KY_UNITY_BATCH 12 CACHE STRING "Library source files per translation unit (0: the whole library)")
function(ky_unity_sources TARGET)
  if(KY_UNITY_BATCH EQUAL 1)
    return()
  endif()
  set_target_properties(${TARGET} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KY_UNITY_BATCH})
  # A class of one file using that file's anonymous types is no fault when
  # the file is compiled as part of a unit.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${TARGET} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
  endif()
  get_target_property(sources ${TARGET} SOURCES)
  get_target_property(dir ${TARGET} SOURCE_DIR)
  foreach(src ${sources})
    get_filename_component(path ${src} ABSOLUTE BASE_DIR ${dir})
    if(EXISTS ${path})
      ky_macros_leak(${path} leak)
      if(leak)
        set_source_files_properties(${src} TARGET_DIRECTORY ${TARGET} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endif()
  endforeach()
endfunction()

# Test programs of one file are compiled without optimisation and without
# debug information (their own code only drives the libraries, which keep
# both; optimising GoogleTest's expanded macros was half of the build's time;
# a failing test is rebuilt with -g to debug it) and share one precompiled
# header of GoogleTest, GoogleMock and the standard headers. The header's own
# target is a program with the same options (-O0, -g0, -fPIE), as a
# precompiled header is only used by compiles whose options match it.
function(ky_test_compile_options TARGET)
  if(KY_BUILD_FUZZ)
    return()
  endif()
  target_compile_options(${TARGET} PRIVATE -O0 -g0)
  if(NOT TARGET ky_test_pch)
    set(main ${CMAKE_BINARY_DIR}/ky_test_pch.cpp)
    if(NOT EXISTS ${main})
      file(WRITE ${main} "int main() { return 0; }\n")
    endif()
    add_executable(ky_test_pch EXCLUDE_FROM_ALL ${main})
    target_compile_options(ky_test_pch PRIVATE -O0 -g0)
    target_link_libraries(ky_test_pch PRIVATE GTest::gtest GTest::gmock)
    target_precompile_headers(ky_test_pch PRIVATE
      <gtest/gtest.h> <gmock/gmock.h>
      <algorithm> <array> <atomic> <chrono> <cstdint> <cstdio> <cstdlib> <cstring>
      <filesystem> <fstream> <functional> <map> <memory> <optional> <set>
      <sstream> <string> <string_view> <thread> <utility> <vector>)
  endif()
  target_precompile_headers(${TARGET} REUSE_FROM ky_test_pch)
endfunction()

# A test file stands alone in a program of its own when it acts before main
# (namespace-scope initialisers that set the environment, start a server or
# answer as a child process: in a shared program they would run for every
# file's tests), when a CMakeLists.txt or *.cmake file names its program
# (resources, options or fixtures of that program alone) or when it names its
# program itself. Every other file of a folder joins the folder's one
# program. Naming a test in ky_test_needs does not count: what it adds is
# given to the shared program.
set(KY_TEST_ACTS_EARLY "^(static |const |inline )*[A-Za-z_][A-Za-z0-9_:<>]* [A-Za-z_][A-Za-z0-9_]*( *= *(\\[|[A-Za-z_:]+\\(|$)| *\\(.*\\);$| *\\{.*\\};$|;$)|^} [A-Za-z_][A-Za-z0-9_]*;$|childprocess\\.h|AddGlobalTestEnvironment|^int main\\(")
# Of those lines, the ones that only define data nothing runs for: standard
# containers made empty, values of the Win32 types (all capitals, at most
# braced constants), enumerations and aliases.
set(KY_TEST_PLAIN_DATA "^(static |const )*std::(vector|string|map|set|deque)(<.*>)? [A-Za-z_][A-Za-z0-9_]*;$|^(static |const )*[A-Z][A-Z0-9_]* [A-Za-z_][A-Za-z0-9_]*( *\\{[^}]*\\})?;$|^(enum|using) ")
function(ky_test_stands_alone SRC PROGRAM VAR)
  get_property(scanned GLOBAL PROPERTY KY_TEST_NAMED_PROGRAMS SET)
  if(NOT scanned)
    # Every folder of the source tree but build trees (whose generated
    # files name every test).
    file(GLOB lists ${CMAKE_SOURCE_DIR}/CMakeLists.txt ${CMAKE_SOURCE_DIR}/*.cmake)
    file(GLOB folders LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/*)
    foreach(folder ${folders})
      if(IS_DIRECTORY ${folder} AND NOT EXISTS ${folder}/CMakeCache.txt)
        file(GLOB_RECURSE more ${folder}/CMakeLists.txt ${folder}/*.cmake)
        list(APPEND lists ${more})
      endif()
    endforeach()
    set(text)
    foreach(l ${lists})
      file(READ ${l} t)
      string(REGEX REPLACE "ky_test_needs\\([^)]*\\)" "" t "${t}")
      string(APPEND text "${t}\n")
    endforeach()
    set_property(GLOBAL PROPERTY KY_TEST_NAMED_PROGRAMS "${text}")
  endif()
  get_property(text GLOBAL PROPERTY KY_TEST_NAMED_PROGRAMS)
  string(FIND "${text}" "${PROGRAM}" named)
  # A test that reads its program's name (command line, default file names).
  file(READ ${SRC} source)
  string(FIND "${source}" "${PROGRAM}" own)
  file(STRINGS ${SRC} early REGEX "${KY_TEST_ACTS_EARLY}")
  list(FILTER early EXCLUDE REGEX "${KY_TEST_PLAIN_DATA}")
  if(named GREATER -1 OR own GREATER -1 OR early)
    set(${VAR} TRUE PARENT_SCOPE)
  else()
    set(${VAR} FALSE PARENT_SCOPE)
  endif()
endfunction()

# ky_tests(<library> [DIR <folder>] [PREFIX <name>] [LINK ...])
# Every <folder>/tests/*_test.cpp (folder: the calling CMakeLists.txt's by
# default) is the test <prefix>_<file>, run in a process of its own. The files
# that may share a program (see ky_test_stands_alone) are built together as
# one program <prefix>_tests, compiled as one translation unit (GoogleTest's
# headers are read once a folder instead of once a file), each test running
# only its file's tests (KY_TEST_FILE, read by cmake/test_file_main.cpp).
# Their names at file level must therefore differ: a file whose helper or
# constant has the name of another file's fails with "redefinition of" or
# "is ambiguous"; give it a name of its own. The others are programs
# <prefix>_<file> of their own. Fixture files in tests/data/ are found through KY_TEST_DATA; KY_BIN_DIR
# is where the libraries are built.
function(ky_tests LIB)
  cmake_parse_arguments(A "" "DIR;PREFIX" "LINK" ${ARGN})
  if(NOT TARGET ${LIB})
    return()
  endif()
  if(NOT A_DIR)
    set(A_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(NOT A_PREFIX)
    set(A_PREFIX ${LIB})
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${A_DIR}/tests/*_test.cpp)
  set(shared)
  foreach(src ${tests})
    get_filename_component(stem ${src} NAME_WE)
    set(t ${A_PREFIX}_${stem})
    ky_test_stands_alone(${src} ${t} alone)
    if(KY_BUILD_FUZZ)
      set(alone TRUE)
    endif()
    if(alone)
      add_executable(${t} ${src})
      ky_test_compile_options(${t})
      ky_test_program(${t} ${LIB} ${A_DIR} GTest::gtest_main ${A_LINK})
      add_test(NAME ${t} COMMAND ${t})
      ky_test_environment(${t} ${t} "")
    else()
      list(APPEND shared ${src})
    endif()
  endforeach()
  if(NOT shared)
    return()
  endif()
  set(program ${A_PREFIX}_tests)
  add_executable(${program} ${shared})
  if(NOT TARGET ky_test_file_main)
    add_library(ky_test_file_main STATIC ${CMAKE_SOURCE_DIR}/cmake/test_file_main.cpp)
    target_link_libraries(ky_test_file_main PUBLIC GTest::gtest)
  endif()
  # Options as ky_test_compile_options; GoogleTest's headers are read once
  # for the whole program, so no precompiled header.
  target_compile_options(${program} PRIVATE -O0 -g0)
  set_target_properties(${program} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
  ky_test_program(${program} ${LIB} ${A_DIR} ky_test_file_main ${A_LINK})
  foreach(src ${shared})
    get_filename_component(stem ${src} NAME_WE)
    set(t ${A_PREFIX}_${stem})
    ky_macros_leak(${src} leak)
    if(leak)
      set_source_files_properties(${src} TARGET_DIRECTORY ${program} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
    add_test(NAME ${t} COMMAND ${program})
    ky_test_environment(${t} ${program} "KY_TEST_FILE=${stem}.cpp")
  endforeach()
endfunction()

# ky_x11_test(<test>...)
# Tests that are a second client of their own Xvfb (platform/user/tests/
# x11_client.h, XTest for the pointer and keys): they link xcb and XTest,
# see user32's test headers and run alone, as the server's timing asks.
function(ky_x11_test)
  foreach(test ${ARGN})
    if(NOT TARGET ${test})
      continue()
    endif()
    if(NOT TARGET PkgConfig::KY_X11_TEST)
      pkg_check_modules(KY_X11_TEST REQUIRED IMPORTED_TARGET GLOBAL xcb xcb-xtest)
    endif()
    target_link_libraries(${test} PRIVATE PkgConfig::KY_X11_TEST)
    target_include_directories(${test} PRIVATE ${CMAKE_SOURCE_DIR}/platform/user/tests)
    set_tests_properties(${test} PROPERTIES RUN_SERIAL TRUE)
  endforeach()
endfunction()

# ky_test_needs(<test>... [DEPENDS <target>...] [LINK <library>...] [INCLUDE <folder>...])
# What the programs running the tests <test> need beyond their folder's:
# targets built before them (fixture libraries, peer programs, libraries
# loaded by name), libraries they link and folders they include. A test of a
# folder's shared program gives them to that program. Call it after the
# folder's ky_tests; names of tests that are not built are ignored.
function(ky_test_needs)
  cmake_parse_arguments(A "" "" "DEPENDS;LINK;INCLUDE" ${ARGN})
  foreach(test ${A_UNPARSED_ARGUMENTS})
    get_property(program GLOBAL PROPERTY KY_TEST_PROGRAM_${test})
    if(NOT program OR NOT TARGET ${program})
      continue()
    endif()
    if(A_DEPENDS)
      add_dependencies(${program} ${A_DEPENDS})
    endif()
    if(A_LINK)
      target_link_libraries(${program} PRIVATE ${A_LINK})
    endif()
    if(A_INCLUDE)
      target_include_directories(${program} PRIVATE ${A_INCLUDE})
    endif()
  endforeach()
endfunction()

# The links, include path and folders every test program has.
function(ky_test_program TARGET LIB DIR MAIN)
  target_link_libraries(${TARGET} PRIVATE ${LIB} ${ARGN} GTest::gtest GTest::gmock ${MAIN})
  ky_code_dirs(code ${DIR})
  target_include_directories(${TARGET} PRIVATE ${code} ${DIR}/tests)
  target_compile_definitions(${TARGET} PRIVATE KY_TEST_DATA="${DIR}/tests/data"
                                              KY_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  set_target_properties(${TARGET} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests BUILD_RPATH "\$ORIGIN/../bin")
endfunction()

# The environment of test <test> run by <program> (plus <extra>, a list).
function(ky_test_environment TEST PROGRAM EXTRA)
  # Headless whatever the developer's DISPLAY says (a message box there
  # would wait for a person); the display tests start their own server.
  set(env "KY_WIN_INI=${CMAKE_BINARY_DIR}/tests/${TEST}.WIN.INI;KY_MESSAGEBOX_QUIET=1;KY_DISPLAY=headless")
  list(APPEND env ${EXTRA})
  if(KY_SANITIZE)
    list(APPEND env "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan.supp:print_suppressions=0")
    # Every module with resources exports its own ky_resource_blob, found
    # through the module's handle; ASan would call the same name in two
    # loaded modules an ODR violation. The layer turns processor faults
    # into structured exceptions with its own signal handlers: ASan's must
    # not take the signals first (a fault nobody handles still kills the test).
    list(APPEND env "ASAN_OPTIONS=detect_odr_violation=0:handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0")
  endif()
  set_tests_properties(${TEST} PROPERTIES ENVIRONMENT "${env}")
  ky_test_home(${TEST})
  set_property(GLOBAL PROPERTY KY_TEST_PROGRAM_${TEST} ${PROGRAM})
endfunction()

# ky_test_home(<test>)
# A home of the test's own, tests/home/<test> of the build, emptied before
# every run of the suite (the test test_homes): what programs keep in the
# user's folders (the registry, the caches, the documents folder) goes
# there, never into the home of the person running the tests, and no run
# finds what an earlier one kept. The XDG variables that would name
# folders elsewhere are unset, so that they follow HOME.
function(ky_test_home TEST)
  set(homes ${CMAKE_BINARY_DIR}/tests/home)
  file(MAKE_DIRECTORY ${homes}/${TEST})
  # One emptying for the whole suite: a test's name is known only in its
  # own folder, and an emptying made in each folder ran while tests of
  # other folders already used their homes.
  get_property(made GLOBAL PROPERTY KY_TEST_HOMES_MADE)
  if(NOT made)
    set_property(GLOBAL PROPERTY KY_TEST_HOMES_MADE TRUE)
    add_test(NAME test_homes COMMAND ${CMAKE_COMMAND} -DHOMES=${homes} -P ${CMAKE_SOURCE_DIR}/cmake/EmptyTestHomes.cmake)
    set_tests_properties(test_homes PROPERTIES FIXTURES_SETUP test_homes)
  endif()
  set_property(TEST ${TEST} APPEND PROPERTY ENVIRONMENT_MODIFICATION "HOME=set:${homes}/${TEST}"
               "XDG_CONFIG_HOME=unset:" "XDG_CACHE_HOME=unset:" "XDG_DATA_HOME=unset:" "XDG_DOCUMENTS_DIR=unset:")
  set_property(TEST ${TEST} APPEND PROPERTY FIXTURES_REQUIRED test_homes)
endfunction()

# ky_test_own_session(<test>...)
# Runs each test <test> in a session of its own (KY_SESSION=<test>): its
# named objects and window handles are shared only with the processes it
# starts. For tests that fill or hold a table that every program of the user
# shares, which other test programs running meanwhile must not find full or
# locked.
function(ky_test_own_session)
  foreach(test ${ARGN})
    if(TEST ${test})
      set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "KY_SESSION=${test}")
    endif()
  endforeach()
endfunction()

# ky_test_code_pages(<test> <page>...)
# Runs the test program <test> once more under each ANSI code page given
# (KY_ACP, which a process reads once), as test <test>_<page> with the
# environment of <test>.
function(ky_test_code_pages TEST)
  if(NOT TEST ${TEST})
    return()
  endif()
  get_test_property(${TEST} ENVIRONMENT env)
  foreach(page ${ARGN})
    get_property(program GLOBAL PROPERTY KY_TEST_PROGRAM_${TEST})
    add_test(NAME ${TEST}_${page} COMMAND ${program})
    set_tests_properties(${TEST}_${page} PROPERTIES ENVIRONMENT "${env};KY_ACP=${page}")
    ky_test_home(${TEST}_${page})
  endforeach()
endfunction()

# ky_resources(<target> <file.rc> [INCLUDE dirs...])
# Compiles the .rc file with windres into the standard .res format and embeds
# the bytes into <target> under the exported symbol ky_resource_blob (with
# ky_resource_blob_size), where the resource functions of the layer find them.
# The .rc file is read as UTF-8 like every other source here; a
# "#pragma code_page(1252)" in the file switches it back to Windows' default.
# Headers the .rc includes are tracked through the preprocessor's depfile.
function(ky_resources TARGET RC)
  cmake_parse_arguments(A "" "" "INCLUDE" ${ARGN})
  find_program(KY_WINDRES NAMES x86_64-w64-mingw32-windres windres REQUIRED)
  # One image per module: a second would define the same two symbols.
  get_target_property(previous ${TARGET} KY_RESOURCE_FILE)
  if(previous)
    message(FATAL_ERROR "ky_resources: ${TARGET} already has ${previous}; put everything in one .rc file")
  endif()
  set_target_properties(${TARGET} PROPERTIES KY_RESOURCE_FILE ${RC})
  get_filename_component(rc_abs ${RC} ABSOLUTE)
  get_filename_component(stem ${RC} NAME_WE)
  set(res ${CMAKE_CURRENT_BINARY_DIR}/${TARGET}_${stem}.res)
  set(cpp ${CMAKE_CURRENT_BINARY_DIR}/${TARGET}_${stem}_res.cpp)
  # The Win32 headers come first in their macro-only form (see ky_rc_defines).
  set(incs --include-dir=${CMAKE_CURRENT_SOURCE_DIR}
           --include-dir=${CMAKE_SOURCE_DIR}/cmake/rcinclude --include-dir=${CMAKE_BINARY_DIR}/rcinclude
           --include-dir=${CMAKE_SOURCE_DIR}/platform/include)
  foreach(d ${A_INCLUDE})
    list(APPEND incs --include-dir=${d})
  endforeach()
  add_custom_command(OUTPUT ${res}
    COMMAND ${KY_WINDRES} --preprocessor=cpp --preprocessor-arg=-P
            --preprocessor-arg=-MD --preprocessor-arg=-MF --preprocessor-arg=${res}.d
            --preprocessor-arg=-MT --preprocessor-arg=${res}
            ${incs} --codepage=65001 -D RC_INVOKED -O res -i ${rc_abs} -o ${res}
    DEPENDS ${rc_abs} ${CMAKE_BINARY_DIR}/rcinclude/ky_rc_defines.h
    DEPFILE ${res}.d
    COMMENT "windres ${RC}")
  add_custom_command(OUTPUT ${cpp}
    COMMAND ${CMAKE_COMMAND} -DIN=${res} -DOUT=${cpp} -P ${CMAKE_SOURCE_DIR}/cmake/EmbedBlob.cmake
    DEPENDS ${res} ${CMAKE_SOURCE_DIR}/cmake/EmbedBlob.cmake)
  target_sources(${TARGET} PRIVATE ${cpp})
  # Generated at build time, and a table of bytes only: its own unit, which
  # needs no precompiled header (a test program's would take longer to load
  # than the table takes to compile).
  set_source_files_properties(${cpp} TARGET_DIRECTORY ${TARGET} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON
                              SKIP_PRECOMPILE_HEADERS ON)
  add_dependencies(${TARGET} ky_rc_defines)
  get_target_property(type ${TARGET} TYPE)
  if(type STREQUAL "EXECUTABLE")
    # A program's symbols are not dynamic by default; export just the blob
    # (not everything, as ENABLE_EXPORTS would) so that dlsym on the program
    # finds it and no other symbol of the program interposes a library's.
    target_link_options(${TARGET} PRIVATE
      LINKER:--export-dynamic-symbol=ky_resource_blob
      LINKER:--export-dynamic-symbol=ky_resource_blob_size)
  endif()
endfunction()

# ky_stamp(<target>)
# Stamps a shared library with the checksum of its bytes that LoadLibraryA
# checks before it maps a file, and kernel32's start-up code checks for the
# libraries a program starts with (a copy damaged on the way is refused
# instead of run).
function(ky_stamp TARGET)
  add_dependencies(${TARGET} ky_imagestamp)
  add_custom_command(TARGET ${TARGET} POST_BUILD COMMAND ky_imagestamp $<TARGET_FILE:${TARGET}> VERBATIM)
endfunction()

# ky_windows_name(<target> <FILE.NAME>)
# Gives a shared library the Windows file name under which the run-time loads
# it by name (no "lib" prefix, no ".so"), e.g. "AAZQF.DLL" or "KY721LNC.ENG",
# and stamps it (ky_stamp).
function(ky_windows_name TARGET FILENAME)
  set_target_properties(${TARGET} PROPERTIES PREFIX "" SUFFIX "" OUTPUT_NAME ${FILENAME})
  ky_stamp(${TARGET})
endfunction()

# ky_bench(<name> <source> LINK ...)
function(ky_bench NAME SRC)
  cmake_parse_arguments(A "" "" "LINK" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${NAME} ${SRC})
  target_link_libraries(${NAME} PRIVATE ${A_LINK} benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(${NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench BUILD_RPATH "\$ORIGIN/../bin")
endfunction()

# ky_rc_defines(): the macro-only form of the layer's Win32 headers that
# resource scripts include (#include <windows.h> in a .rc file), regenerated
# when a header changes. Called once from the top-level CMakeLists.txt.
function(ky_rc_defines)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/include/*.h)
  set(out ${CMAKE_BINARY_DIR}/rcinclude/ky_rc_defines.h)
  find_program(KY_CPP NAMES cpp REQUIRED)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/rcinclude
    COMMAND ${CMAKE_COMMAND} -DCPP=${KY_CPP} -DINC=${CMAKE_SOURCE_DIR}/platform/include -DOUT=${out}
            -P ${CMAKE_SOURCE_DIR}/cmake/RcDefines.cmake
    DEPENDS ${headers} ${CMAKE_SOURCE_DIR}/cmake/RcDefines.cmake
    COMMENT "macro-only Win32 headers for resource scripts")
  add_custom_target(ky_rc_defines DEPENDS ${out})
endfunction()
