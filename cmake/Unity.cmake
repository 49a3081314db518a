# Unity batches that another clone of the tree compiles to the same objects.
#
# CMake's own batches name every unit by its absolute path, so the compiler cache, which keys
# on a batch's text, misses in every fresh clone. These batches include their units by paths
# relative to the batch file, which lies in the build folder; a clone whose build folder sits
# at the same place below it compiles the same text.
#
#   radiz_unity(<target>)   compiles the target's C++ units in sorted batches of
#                           RADIZ_UNITY_BATCH_SIZE. A unit marked SKIP_UNITY_BUILD_INCLUSION,
#                           generated, or with definitions or options of its own stays alone.

set(RADIZ_UNITY_BATCH_SIZE 8)

function(radiz_unity target)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
        return()
    endif()
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(bin ${target} BINARY_DIR)
    get_target_property(sources ${target} SOURCES)
    set(units)
    foreach(source ${sources})
        if(source MATCHES "\\$<" OR NOT source MATCHES "\\.cpp$")
            continue()
        endif()
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE unit)
        set(alone FALSE)
        foreach(property SKIP_UNITY_BUILD_INCLUSION GENERATED COMPILE_DEFINITIONS
                COMPILE_OPTIONS HEADER_FILE_ONLY)
            get_source_file_property(value ${unit} TARGET_DIRECTORY ${target} ${property})
            if(value)
                set(alone TRUE)
            endif()
        endforeach()
        if(NOT alone)
            list(APPEND units ${unit})
        endif()
    endforeach()
    list(LENGTH units count)
    if(count LESS 2)
        return()
    endif()
    list(SORT units)

    set(folder ${bin}/${target}_batches)
    set(batches)
    set(text "")
    set(inBatch 0)
    set(index 0)
    foreach(unit ${units})
        file(RELATIVE_PATH rel ${folder} ${unit})
        string(APPEND text "#include \"${rel}\"\n")
        math(EXPR inBatch "${inBatch} + 1")
        if(inBatch EQUAL RADIZ_UNITY_BATCH_SIZE)
            # file(CONFIGURE) rewrites a batch only when its text changes.
            file(CONFIGURE OUTPUT ${folder}/batch_${index}.cpp CONTENT "${text}" @ONLY)
            list(APPEND batches ${folder}/batch_${index}.cpp)
            set(text "")
            set(inBatch 0)
            math(EXPR index "${index} + 1")
        endif()
    endforeach()
    if(inBatch GREATER 0)
        file(CONFIGURE OUTPUT ${folder}/batch_${index}.cpp CONTENT "${text}" @ONLY)
        list(APPEND batches ${folder}/batch_${index}.cpp)
    endif()
    set_source_files_properties(${units} TARGET_DIRECTORY ${target}
        PROPERTIES HEADER_FILE_ONLY ON)
    set_source_files_properties(${batches} TARGET_DIRECTORY ${target}
        PROPERTIES SKIP_AUTOMOC ON SKIP_AUTOUIC ON)
    # g++ takes a batched unit for a header and would warn of types of an anonymous namespace
    # in it (-Wsubobject-linkage); each such unit is a main file in truth. A header's own check
    # still warns of them.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        set_source_files_properties(${batches} TARGET_DIRECTORY ${target}
            PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
    endif()
    target_sources(${target} PRIVATE ${batches})
endfunction()
