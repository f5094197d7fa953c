# Runs a generator into OUTPUT_DIR and fails unless every file of FILES equals its committed copy
# in COMMITTED_DIR. Arguments: GENERATE (command list), OUTPUT_DIR, COMMITTED_DIR, FILES.
file(MAKE_DIRECTORY ${OUTPUT_DIR})
execute_process(COMMAND ${GENERATE} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "generator failed: ${result}")
endif()
foreach(name IN LISTS FILES)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT_DIR}/${name} ${COMMITTED_DIR}/${name}
                    RESULT_VARIABLE differs)
    if(differs)
        message(FATAL_ERROR "${name}: the committed table differs from a fresh generation; run the generator")
    endif()
endforeach()
