# orven_part(dir [name]): add a top-level part unless ORVEN_PARTS names others.
function(orven_part dir)
    set(name ${dir})
    if(ARGC GREATER 1)
        set(name ${ARGV1})
    endif()
    if(ORVEN_PARTS STREQUAL "" OR name IN_LIST ORVEN_PARTS)
        add_subdirectory(${dir})
    endif()
endfunction()

# orven_enabled(name out): out is TRUE when part `name` is built.
function(orven_enabled name out)
    if(ORVEN_PARTS STREQUAL "" OR name IN_LIST ORVEN_PARTS)
        set(${out} TRUE PARENT_SCOPE)
    else()
        set(${out} FALSE PARENT_SCOPE)
    endif()
endfunction()

# orven_module(name SOURCES...): a loadable module `<name>.so` beside the program, with
# hidden symbols except its extern "C" exports and its public header in include/.
function(orven_module name)
    add_library(${name} SHARED ${ARGN})
    set_target_properties(${name} PROPERTIES
        PREFIX ""
        CXX_VISIBILITY_PRESET hidden
        C_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_link_libraries(${name} PRIVATE platform)
    # Every symbol must resolve at link time; clang's sanitizer runtime is resolved only when the
    # program loads, so sanitized clang builds cannot check this.
    if(NOT (ORVEN_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang"))
        target_link_options(${name} PRIVATE -Wl,--no-undefined)
    endif()
endfunction()

# orven_test(name SOURCES... [LIBS libs...]): a GoogleTest program run by ctest.
function(orven_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE GTest::gtest_main ${T_LIBS})
    target_compile_definitions(${name} PRIVATE
        ORVEN_SHARED_DATA="${PROJECT_SOURCE_DIR}/../shared/data"
        ORVEN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        ORVEN_BIN_DIR="${ORVEN_BIN_DIR}")
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT
        "ASAN_OPTIONS=detect_leaks=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp;QT_QPA_PLATFORM=offscreen")
endfunction()

# orven_bench(name SOURCES... [LIBS libs...]): a Google Benchmark program run by scripts/bench.
function(orven_bench name)
    cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${B_SOURCES})
    target_link_libraries(${name} PRIVATE benchmark::benchmark ${B_LIBS})
    # What the benchmarks share (bench/*.h).
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench)
    target_compile_definitions(${name} PRIVATE
        ORVEN_SHARED_DATA="${PROJECT_SOURCE_DIR}/../shared/data"
        ORVEN_BIN_DIR="${ORVEN_BIN_DIR}")
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# orven_fuzz(name SOURCES... [LIBS libs...]): a libFuzzer target run by scripts/fuzz.
function(orven_fuzz name)
    cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(fuzz_${name} ${F_SOURCES})
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(fuzz_${name} PRIVATE ${F_LIBS})
    set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()

# orven_test_needs(test modules...): build the modules a test loads before the test runs.
function(orven_test_needs test)
    foreach(m ${ARGN})
        if(TARGET ${m})
            add_dependencies(${test} ${m})
        endif()
    endforeach()
endfunction()

# orven_add_part_folders(): adds every subfolder of the current folder that has a CMakeLists.txt
# and belongs to a part being built. A folder is named after its part; folders named after a
# module of the core, such as spectra or processing, belong to the part "orven".
function(orven_add_part_folders)
    set(core_folders lfn spectra spectraui processing fitting fittingui pca shell batch mainwindow graph gui core app)
    file(GLOB folders LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} *)
    foreach(folder ${folders})
        if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/CMakeLists.txt)
            continue()
        endif()
        set(part ${folder})
        if(folder IN_LIST core_folders)
            set(part orven)
        endif()
        orven_enabled(${part} enabled)
        if(enabled)
            add_subdirectory(${folder})
        endif()
    endforeach()
endfunction()
