# Precompiled headers: most of a unit's compile time was spent reading the same Qt and standard
# headers again (2.7 s of a library unit's 3.5 s under g++).
#
# g++ reads them from a few precompiled headers, each made once by a target of its own and
# reused by every target of its kind (target_precompile_headers REUSE_FROM): one for the
# libraries, programs and benchmarks, one for the test programs, which are compiled at -O0 and
# read the test framework too. g++ refuses a precompiled header made with other macros or
# options, and -Winvalid-pch, an error with the warnings, says so at once. g++'s files do not
# name the folder they were made in, so another clone of the tree reuses them through the
# compiler cache.
#
# clang reads the whole of Qt Widgets (and so Qt Gui and Qt Core) from one precompiled header
# made from Qt's own umbrella header where it is installed: clang names the file a precompiled
# header was made from and refuses to read it without that file, so a header of ours, made in a
# build folder, would tie every object of the compiler cache to the clone that made it first.
# clang reads a precompiled header lazily, so its size costs a unit little.
#
# The header checks of the g++ build (radiz_check_headers) read no precompiled header of these:
# a header must compile alone, without what another header would have given it. Each check
# reads the largest of a few small precompiled headers (RADIZ_HEADER_TIERS) whose every header
# the checked header includes itself or through the tree's headers it includes: including those
# first changes nothing for it, and they are most of what it reads.

option(RADIZ_PCH "Read the common headers from precompiled headers" ON)

set(RADIZ_PCH_KIND NONE)
if(RADIZ_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(RADIZ_PCH_KIND GNU)
elseif(RADIZ_PCH AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(RADIZ_PCH_KIND CLANG)
endif()

# What most of the tree's units include, in the order of how often.
set(RADIZ_PCH_HEADERS
    <QString> <cstdint> <memory> <algorithm> <QStringList> <QByteArray> <functional> <vector>
    <QFile> <QPainter> <QWidget> <QLabel> <QList> <cmath> <QFileInfo> <QImage> <QHash>
    <QPushButton> <array> <QDateTime> <QDir> <exception> <QMouseEvent> <QJsonObject>
    <QJsonArray> <QVBoxLayout> <QComboBox> <QTimer> <QSet> <utility> <deque>
    <QRandomGenerator> <atomic> <QTabWidget> <QResizeEvent> <cstring> <QRegularExpression>
    <QPointer> <QHBoxLayout> <QProgressBar> <QLineEdit> <optional> <QFont> <QColor> <mutex>
    <QRectF> <QEvent> <QCoreApplication> <QMap> <thread> <QSaveFile> <QPainterPath> <QObject>
    <QJsonDocument> <QFontMetricsF> <cstdio> <chrono> <QPlainTextEdit> <QApplication>)
# And what the test programs add. Not Qt Test's headers: they read which Qt modules a unit links
# from macros, which differ from test program to test program.
set(RADIZ_PCH_TEST_HEADERS <gtest/gtest.h> <gmock/gmock.h> <QTemporaryDir>)

# The header checks' precompiled headers, largest first: a check reads the first whose every
# header is among those the checked header reads (radiz_system_includes).
set(RADIZ_HEADER_TIERS widgets_gtest_file gtest_file gtest widgets_painting widgets_file
    widgets web_file file core image bytes)
set(RADIZ_HEADER_TIER_widgets_gtest_file <QWidget> <gtest/gtest.h> <QFile>)
set(RADIZ_HEADER_TIER_gtest_file <QString> <gtest/gtest.h> <QFile>)
set(RADIZ_HEADER_TIER_gtest <QString> <gtest/gtest.h>)
set(RADIZ_HEADER_TIER_widgets_painting <QWidget> <QPainter> <QImage> <QLabel>)
set(RADIZ_HEADER_TIER_widgets_file <QWidget> <QFile> <memory> <stdexcept> <functional>)
set(RADIZ_HEADER_TIER_widgets <QWidget>)
set(RADIZ_HEADER_TIER_web_file <QString> <httplib.h> <QFile> <QJsonObject>)
set(RADIZ_HEADER_TIER_file <QFile> <memory> <stdexcept>)
set(RADIZ_HEADER_TIER_core <QString>)
set(RADIZ_HEADER_TIER_image <QImage>)
set(RADIZ_HEADER_TIER_bytes <QByteArray>)
# A header check is compiled for its errors alone: no optimisation and no debug information.
set(RADIZ_HEADER_CHECK_OPTIONS -O0 -g0)

if(RADIZ_PCH_KIND STREQUAL "GNU")
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(RADIZ_PCH_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()

# A precompiled header is made with the macros that every unit reading it defines too (g++ reads
# none made with a macro the unit lacks): those of Qt Core and of <libs>. Of the other Qt
# modules it takes only the include folders; no header it holds reads their macros.
#   radiz_pch_maker(<target> <source> [LIBS <libs...>])
# makes a target that compiles <source>, as a unit linking Qt Core and <libs> would be.
function(radiz_pch_maker target source)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    add_library(${target} OBJECT ${source})
    target_link_libraries(${target} PRIVATE Qt6::Core ${ARG_LIBS})
    foreach(module Gui Widgets Network PrintSupport)
        target_include_directories(${target} SYSTEM PRIVATE
            $<TARGET_PROPERTY:Qt6::${module},INTERFACE_INCLUDE_DIRECTORIES>)
    endforeach()
endfunction()

if(RADIZ_PCH_KIND STREQUAL "GNU")
    set(empty ${CMAKE_SOURCE_DIR}/cmake/pch/empty.cpp)
    radiz_pch_maker(radiz_pch ${empty})
    target_precompile_headers(radiz_pch PRIVATE ${RADIZ_PCH_HEADERS})
    radiz_pch_maker(radiz_pch_tests ${empty} LIBS GTest::gtest GTest::gmock)
    target_compile_options(radiz_pch_tests PRIVATE ${RADIZ_TEST_PROGRAM_OPTIONS})
    target_precompile_headers(radiz_pch_tests PRIVATE ${RADIZ_PCH_HEADERS}
        ${RADIZ_PCH_TEST_HEADERS})
    foreach(tier ${RADIZ_HEADER_TIERS})
        set(libs)
        if("<gtest/gtest.h>" IN_LIST RADIZ_HEADER_TIER_${tier})
            list(APPEND libs GTest::gtest)
        endif()
        if("<httplib.h>" IN_LIST RADIZ_HEADER_TIER_${tier})
            list(APPEND libs PkgConfig::RADIZ_PCH_HTTPLIB)
        endif()
        radiz_pch_maker(radiz_header_pch_${tier} ${empty} LIBS ${libs})
        target_compile_options(radiz_header_pch_${tier} PRIVATE ${RADIZ_HEADER_CHECK_OPTIONS})
        target_precompile_headers(radiz_header_pch_${tier} PRIVATE ${RADIZ_HEADER_TIER_${tier}})
    endforeach()
elseif(RADIZ_PCH_KIND STREQUAL "CLANG")
    # Qt's umbrella header, compiled as the one unit of its target: the object is the
    # precompiled header, made with the flags of every other unit of the build. Without a time
    # stamp in it, the compiler cache can keep it.
    # The test programs' own code, compiled without the fuzzer's coverage, which clang checks,
    # reads one made the same way.
    get_target_property(widgets_include Qt6::Widgets INTERFACE_INCLUDE_DIRECTORIES)
    find_file(RADIZ_QT_WIDGETS_UMBRELLA QtWidgets PATHS ${widgets_include}
        PATH_SUFFIXES QtWidgets NO_DEFAULT_PATH REQUIRED)
    foreach(maker radiz_pch radiz_pch_tests)
        radiz_pch_maker(${maker} ${RADIZ_QT_WIDGETS_UMBRELLA})
        set_source_files_properties(${RADIZ_QT_WIDGETS_UMBRELLA} TARGET_DIRECTORY ${maker}
            PROPERTIES LANGUAGE CXX COMPILE_OPTIONS "-xc++-header;-Xclang;-fno-pch-timestamp")
    endforeach()
    target_compile_options(radiz_pch_tests PRIVATE ${RADIZ_TEST_PROGRAM_OPTIONS})
endif()

# Whether <target> links Qt, itself or through the targets it links: only those are compiled
# with Qt's flags, which a precompiled header of Qt needs.
function(radiz_links_qt target out)
    get_property(known GLOBAL PROPERTY RADIZ_LINKS_QT_${target} SET)
    if(known)
        get_property(result GLOBAL PROPERTY RADIZ_LINKS_QT_${target})
        set(${out} ${result} PARENT_SCOPE)
        return()
    endif()
    set_property(GLOBAL PROPERTY RADIZ_LINKS_QT_${target} FALSE)
    set(result FALSE)
    set(libs)
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
        get_target_property(more ${target} ${property})
        if(more)
            list(APPEND libs ${more})
        endif()
    endforeach()
    foreach(lib ${libs})
        if(lib MATCHES "^Qt6::")
            set(result TRUE)
        elseif(TARGET ${lib} AND NOT lib MATCHES "::")
            radiz_links_qt(${lib} linked)
            if(linked)
                set(result TRUE)
            endif()
        endif()
        if(result)
            break()
        endif()
    endforeach()
    set_property(GLOBAL PROPERTY RADIZ_LINKS_QT_${target} ${result})
    set(${out} ${result} PARENT_SCOPE)
endfunction()

#   radiz_settle_pch(<target>)
# gives <target> the precompiled header of its kind, when it is compiled with Qt's flags.
# Settled from the root list, once every target has all its sources.
function(radiz_settle_pch target)
    if(RADIZ_PCH_KIND STREQUAL "NONE" OR target MATCHES "^radiz_(header_)?pch")
        return()
    endif()
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
        return()
    endif()
    radiz_links_qt(${target} linked)
    if(NOT linked)
        return()
    endif()
    get_target_property(test_program ${target} RADIZ_TEST_PROGRAM)
    if(RADIZ_PCH_KIND STREQUAL "GNU")
        if(test_program)
            target_precompile_headers(${target} REUSE_FROM radiz_pch_tests)
        else()
            target_precompile_headers(${target} REUSE_FROM radiz_pch)
        endif()
        return()
    endif()
    # clang: every unit reads the umbrella's precompiled header, and is compiled again when it
    # changes. The header is the object CMake makes of the umbrella header, named after its
    # path (an unknown name would stop the build at once: nothing makes it).
    set(maker radiz_pch)
    if(test_program)
        set(maker radiz_pch_tests)
    endif()
    set(pch ${CMAKE_BINARY_DIR}/CMakeFiles/${maker}.dir${RADIZ_QT_WIDGETS_UMBRELLA}.o)
    target_compile_options(${target} PRIVATE
        "SHELL:-Xclang -include-pch -Xclang ${pch}" "SHELL:-Xclang -fno-pch-timestamp")
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    get_target_property(moc ${target} AUTOMOC)
    if(moc)
        get_target_property(binary_dir ${target} BINARY_DIR)
        list(APPEND sources ${binary_dir}/${target}_autogen/mocs_compilation.cpp)
    endif()
    foreach(source ${sources})
        if(source MATCHES "\\.cpp$" AND NOT source MATCHES "\\$<")
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE file)
            set_property(SOURCE ${file} TARGET_DIRECTORY ${target} APPEND PROPERTY
                OBJECT_DEPENDS ${pch})
        endif()
    endforeach()
endfunction()

# The system headers (their names as written between < and >) that <header> includes itself or
# through the tree's headers it includes, in <out>. A name in quotes is looked for as the
# compiler looks for it: beside the including file, then from the root of the tree.
#   radiz_system_includes(<header> <out>)
function(radiz_system_includes header out)
    string(MD5 key "${header}")
    get_property(known GLOBAL PROPERTY RADIZ_SYSTEM_INCLUDES_${key} SET)
    if(known)
        get_property(result GLOBAL PROPERTY RADIZ_SYSTEM_INCLUDES_${key})
        set(${out} "${result}" PARENT_SCOPE)
        return()
    endif()
    # A header met again while its own includes are read (a cycle) adds nothing more.
    set_property(GLOBAL PROPERTY RADIZ_SYSTEM_INCLUDES_${key} "")
    set(result)
    get_filename_component(dir ${header} DIRECTORY)
    file(STRINGS ${header} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${lines})
        if(line MATCHES "include[ \t]*<([^>]+)>")
            list(APPEND result "<${CMAKE_MATCH_1}>")
        elseif(line MATCHES "include[ \t]*\"([^\"]+)\"")
            set(name ${CMAKE_MATCH_1})
            set(found)
            if(EXISTS ${dir}/${name})
                cmake_path(ABSOLUTE_PATH name BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE found)
            elseif(EXISTS ${CMAKE_SOURCE_DIR}/${name})
                set(found ${CMAKE_SOURCE_DIR}/${name})
            endif()
            if(found)
                radiz_system_includes(${found} more)
                list(APPEND result ${more})
            endif()
        endif()
    endforeach()
    list(REMOVE_DUPLICATES result)
    set_property(GLOBAL PROPERTY RADIZ_SYSTEM_INCLUDES_${key} "${result}")
    set(${out} "${result}" PARENT_SCOPE)
endfunction()

#   radiz_header_check_options(<header> <out>)
# sets <out> to the compile options of <header>'s check: the largest tier it reads, when the
# build has them.
function(radiz_header_check_options header out)
    set(options ${RADIZ_HEADER_CHECK_OPTIONS})
    if(RADIZ_PCH_KIND STREQUAL "GNU")
        radiz_system_includes(${header} reads)
        foreach(tier ${RADIZ_HEADER_TIERS})
            set(fits TRUE)
            foreach(member ${RADIZ_HEADER_TIER_${tier}})
                if(NOT member IN_LIST reads)
                    set(fits FALSE)
                    break()
                endif()
            endforeach()
            if(fits)
                # Where CMake makes the precompiled header of a target of the root folder.
                set(made ${CMAKE_BINARY_DIR}/CMakeFiles/radiz_header_pch_${tier}.dir/cmake_pch.hxx)
                list(APPEND options -Winvalid-pch -include ${made})
                set(${out} "${options}" PARENT_SCOPE)
                set(${out}_DEPENDS ${made}.gch PARENT_SCOPE)
                return()
            endif()
        endforeach()
    endif()
    set(${out} "${options}" PARENT_SCOPE)
    set(${out}_DEPENDS "" PARENT_SCOPE)
endfunction()
