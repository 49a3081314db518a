# One static library per folder, one GoogleTest executable per folder.
#
#   radiz_folder(<target> DEPS <libs...>)
#
# collects the folder's *.cpp and *.h (not its tests/), builds them into the static library
# <target>, and, when the folder has a tests/ subfolder, builds <target>_tests from it with the
# headless test main and registers every test with CTest.

# Every header compiles on its own, in the g++ build (the sanitizer build leaves the check out):
# each gets a unit that includes it and nothing else, compiled in the context (include folders,
# definitions) of its target, but without the target's precompiled header, which would give it
# what it forgot (cmake/Pch.cmake: radiz_header_check_options). The units are settled once
# every target has all its sources (radiz_settle_header_checks, from the root list).
#   radiz_check_headers(<target> <folder> [TESTS])
# checks the headers under <folder> of <target>: those outside tests/ and testmain/, or with
# TESTS those inside a tests/ folder.
function(radiz_check_headers target dir)
    cmake_parse_arguments(ARG "TESTS" "" "" ${ARGN})
    if(RADIZ_SANITIZE)
        return()
    endif()
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${dir}/*.h)
    set(checked)
    foreach(header ${headers})
        file(RELATIVE_PATH inside ${dir} ${header})
        if(ARG_TESTS AND NOT inside MATCHES "(^|/)tests/")
            continue()
        endif()
        if(NOT ARG_TESTS AND inside MATCHES "(^|/)(tests|testmain)/")
            continue()
        endif()
        list(APPEND checked ${header})
    endforeach()
    set_property(TARGET ${target} APPEND PROPERTY RADIZ_CHECKED_HEADERS ${checked})
endfunction()

#   radiz_settle_header_checks(<target>)
# gives each header radiz_check_headers named for <target> its unit.
function(radiz_settle_header_checks target)
    get_target_property(headers ${target} RADIZ_CHECKED_HEADERS)
    if(NOT headers)
        return()
    endif()
    foreach(header ${headers})
        file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${header})
        string(REGEX REPLACE "\\.h$" ".cpp" unit ${CMAKE_BINARY_DIR}/header_check/${rel})
        # file(CONFIGURE) rewrites the unit only when its text changes.
        file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${rel}\"\n" @ONLY)
        radiz_header_check_options(${header} options)
        set_source_files_properties(${unit} TARGET_DIRECTORY ${target} PROPERTIES
            SKIP_AUTOMOC ON SKIP_AUTOUIC ON SKIP_UNITY_BUILD_INCLUSION ON
            SKIP_PRECOMPILE_HEADERS ON COMPILE_OPTIONS "${options}"
            OBJECT_DEPENDS "${options_DEPENDS}")
        target_sources(${target} PRIVATE ${unit})
    endforeach()
endfunction()

# A test program's own code is compiled at -O0: the code under test keeps its optimisation in its
# libraries, and the tests' own units need none (at -O0 they cost a third less to compile than at
# -O1). In the sanitizer build they carry no coverage of the fuzzer, which no fuzz target links.
# RADIZ_TEST_PROGRAM_OPTIONS are the options, which the test programs' precompiled header is
# made with too.
#   radiz_test_program(<target>)
if(RADIZ_SANITIZE AND RADIZ_HAS_LIBFUZZER)
    set(RADIZ_TEST_PROGRAM_OPTIONS -O0 -fno-sanitize=fuzzer-no-link)
else()
    set(RADIZ_TEST_PROGRAM_OPTIONS -O0)
endif()
function(radiz_test_program target)
    target_compile_options(${target} PRIVATE ${RADIZ_TEST_PROGRAM_OPTIONS})
    set_target_properties(${target} PROPERTIES RADIZ_TEST_PROGRAM ON)
endfunction()

# A folder's test program runs as a few shards (GoogleTest's own sharding), each one process for
# its share of the tests, rather than one process per test: starting a test program (the
# dynamic loader, Qt, the sanitizers' runtime) costs more than most of its tests, and paid
# once per test it was most of the suite's time. The shard count follows the number of tests
# the sources declare, about 20 a shard, so that the shards spread over the cores; a test
# added later only makes a shard longer. Each shard writes its tests' times to
# <build>/test-results/, from which the test script lists the slowest tests. Settled from the
# root list, once the program has all its sources (a module's tests may be added later).
#   radiz_settle_test_shards(<target>)
function(radiz_settle_test_shards target)
    get_target_property(sharded ${target} RADIZ_SHARDED_TESTS)
    if(NOT sharded)
        return()
    endif()
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(binary_dir ${target} BINARY_DIR)
    get_target_property(sources ${target} SOURCES)
    set(declared 0)
    foreach(source ${sources})
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE abs)
        if(source MATCHES "\\$<" OR NOT abs MATCHES "/tests/[^/]*\\.cpp$")
            continue()
        endif()
        file(STRINGS ${abs} lines REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST)\\(")
        list(LENGTH lines n)
        math(EXPR declared "${declared} + ${n}")
    endforeach()
    math(EXPR shards "(${declared} + 19) / 20")
    if(shards LESS 1)
        set(shards 1)
    elseif(shards GREATER 24)
        set(shards 24)
    endif()
    set(environment "QT_QPA_PLATFORM=offscreen;SDL_AUDIODRIVER=dummy")
    set(results ${CMAKE_BINARY_DIR}/test-results)
    # The suites that take a lock run on their own, under it, and the shards leave them out.
    get_target_property(locks ${target} RADIZ_TEST_LOCKS)
    set(filter)
    if(locks)
        foreach(entry ${locks})
            string(REPLACE "=" ";" entry ${entry})
            list(GET entry 0 suite)
            list(GET entry 1 lock)
            set(name ${target}.${suite})
            add_test(NAME ${name} COMMAND ${target} --gtest_filter=${suite}.*
                WORKING_DIRECTORY ${binary_dir})
            set_tests_properties(${name} PROPERTIES TIMEOUT 300 RESOURCE_LOCK ${lock}
                ENVIRONMENT "${environment};GTEST_OUTPUT=xml:${results}/${name}.xml")
            list(APPEND filter ${suite}.*)
        endforeach()
        list(JOIN filter ":" filter)
        set(filter --gtest_filter=-${filter})
    endif()
    math(EXPR last "${shards} - 1")
    foreach(index RANGE ${last})
        set(name ${target}.shard${index})
        add_test(NAME ${name} COMMAND ${target} ${filter} WORKING_DIRECTORY ${binary_dir})
        set_tests_properties(${name} PROPERTIES TIMEOUT 300 ENVIRONMENT
            "${environment};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index};GTEST_OUTPUT=xml:${results}/${name}.xml")
    endforeach()
endfunction()

# Tests that must not run beside others taking the same lock (say, those that start a program
# whose running is asked of every process by its name):
#   radiz_test_lock(<test program> <suite> <lock>)
function(radiz_test_lock target suite lock)
    set_property(TARGET ${target} APPEND PROPERTY RADIZ_TEST_LOCKS "${suite}=${lock}")
endfunction()

function(radiz_folder target)
    cmake_parse_arguments(ARG "" "" "DEPS;TEST_DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    # A folder whose first unit has not been written yet is an interface library, so the
    # folders above it can already name it.
    if(NOT sources)
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
        target_link_libraries(${target} INTERFACE ${ARG_DEPS})
        set_property(GLOBAL APPEND PROPERTY RADIZ_FOLDER_TARGETS ${target})
        return()
    endif()
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    set_property(GLOBAL APPEND PROPERTY RADIZ_FOLDER_TARGETS ${target})
    radiz_check_headers(${target} ${CMAKE_CURRENT_SOURCE_DIR})

    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests)
        file(GLOB test_sources CONFIGURE_DEPENDS
            ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h)
        add_executable(${target}_tests ${test_sources})
        radiz_test_program(${target}_tests)
        target_link_libraries(${target}_tests PRIVATE
            ${target} ${ARG_TEST_DEPS} platform_testmain GTest::gtest GTest::gmock)
        # Paths on compile lines are relative (to the source or the build folder), so that
        # another clone compiles to the same objects; the tests resolve them at run time
        # (platform/ui/testmain/testPaths.h).
        file(RELATIVE_PATH data_dir ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/tests/data)
        target_compile_definitions(${target}_tests PRIVATE TEST_DATA_DIR="${data_dir}")
        radiz_check_headers(${target}_tests ${CMAKE_CURRENT_SOURCE_DIR} TESTS)
        set_target_properties(${target}_tests PROPERTIES RADIZ_SHARDED_TESTS ON)
    endif()
endfunction()

# The path of a built target relative to the build folder, for a test's compile definition:
#   radiz_built_path(<var> <target>) sets <var> to a generator expression.
function(radiz_built_path var target)
    set(${var} "$<PATH:RELATIVE_PATH,$<TARGET_FILE:${target}>,${CMAKE_BINARY_DIR}>" PARENT_SCOPE)
endfunction()

# Qt's meta-object compiler, for the targets whose own files declare meta-objects (Q_OBJECT,
# Q_GADGET, Q_NAMESPACE) alone: a unit's header is scanned with it. Its step, run for every
# target, was a third of a warm build, and for all but a few targets it found nothing.
#   radiz_settle_moc(<target>)
function(radiz_settle_moc target)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
        return()
    endif()
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    foreach(source ${sources})
        if(source MATCHES "\\$<" OR NOT source MATCHES "\\.(h|cpp)$")
            continue()
        endif()
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE file)
        string(REGEX REPLACE "\\.cpp$" ".h" header ${file})
        foreach(candidate ${file} ${header})
            if(EXISTS ${candidate})
                file(STRINGS ${candidate} declares REGEX "Q_(OBJECT|GADGET|NAMESPACE)"
                    LIMIT_COUNT 1)
                if(declares)
                    set_target_properties(${target} PROPERTIES AUTOMOC ON)
                    return()
                endif()
            endif()
        endforeach()
    endforeach()
endfunction()
