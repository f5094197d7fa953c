# Helpers shared by the source, test and benchmark folders.

# bramblet_gtest(NAME src... LIBS lib...): a GoogleTest binary registered with CTest.
function(bramblet_gtest name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main GTest::gmock)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
    target_compile_definitions(${name} PRIVATE BRAMBLET_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# bramblet_qtest(NAME src... LIBS lib...): a Qt Test binary run offscreen.
function(bramblet_qtest name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test Qt6::Widgets bramblet_testsupport)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
    target_compile_definitions(${name} PRIVATE BRAMBLET_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()

# bramblet_module(NAME RULES src... [WINDOWS src...] [RULES_LIBS lib...] [LIBS lib...]): the
# libraries of the module in src/modules/NAME.
#   bramblet_NAME_rules  its rules: plain classes on the calendar and the data layer, no widgets
#                        (RULES_LIBS may add Qt6::Core, Qt6::Gui or Qt6::Network, never Qt6::Widgets);
#   bramblet_NAME        its windows and its install entry point, on the host and the ui layer.
# The application links every module that has windows (the install list is src/app/Modules.cpp).
function(bramblet_module name)
    cmake_parse_arguments(ARG "" "" "RULES;WINDOWS;RULES_LIBS;LIBS" ${ARGN})
    if(ARG_RULES)
        add_library(bramblet_${name}_rules STATIC ${ARG_RULES})
        target_include_directories(bramblet_${name}_rules PUBLIC ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(bramblet_${name}_rules PUBLIC bramblet_data bramblet_calendar ${ARG_RULES_LIBS})
    endif()
    if(ARG_WINDOWS)
        add_library(bramblet_${name} STATIC ${ARG_WINDOWS})
        target_include_directories(bramblet_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(bramblet_${name} PUBLIC bramblet_host bramblet_ui ${ARG_LIBS})
        if(ARG_RULES)
            target_link_libraries(bramblet_${name} PUBLIC bramblet_${name}_rules)
        endif()
        set_property(GLOBAL APPEND PROPERTY BRAMBLET_MODULES bramblet_${name})
    endif()
endfunction()

# Writes FILE: one line per library and program under src/ with its source folder, its sources
# and the libraries it links, for the layer-direction check (tools/check_layers.py).
function(bramblet_write_layer_targets file)
    set(folders "")
    get_property(pending DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY SUBDIRECTORIES)
    while(pending)
        list(POP_FRONT pending folder)
        if(folder MATCHES "^${PROJECT_SOURCE_DIR}/src/")
            list(APPEND folders ${folder})
        endif()
        get_property(children DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
        list(APPEND pending ${children})
    endwhile()
    set(lines "")
    foreach(folder ${folders})
        get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target ${targets})
            get_target_property(type ${target} TYPE)
            if(type STREQUAL "UTILITY" OR type STREQUAL "INTERFACE_LIBRARY")
                continue()
            endif()
            string(APPEND lines "${target}\t${folder}\t$<TARGET_PROPERTY:${target},SOURCES>\t"
                                "$<TARGET_PROPERTY:${target},LINK_LIBRARIES>\n")
        endforeach()
    endforeach()
    file(GENERATE OUTPUT ${file} CONTENT "${lines}")
endfunction()
