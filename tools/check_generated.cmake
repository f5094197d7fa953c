# Runs a table generator into a scratch folder and fails when any of its outputs differs from the
# committed file. Arguments (-D): PYTHON, SCRIPT, INPUT, SCRATCH, OUTPUTS (committed paths, in the
# order the generator takes them).
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
set(generated)
foreach(committed IN LISTS OUTPUTS)
    get_filename_component(name "${committed}" NAME)
    list(APPEND generated "${SCRATCH}/${name}")
endforeach()
execute_process(COMMAND "${PYTHON}" "${SCRIPT}" "${INPUT}" ${generated} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${SCRIPT} failed")
endif()
foreach(committed IN LISTS OUTPUTS)
    get_filename_component(name "${committed}" NAME)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${committed}" "${SCRATCH}/${name}"
                    RESULT_VARIABLE differs)
    if(differs)
        message(FATAL_ERROR "${committed} is not what ${SCRIPT} generates; run tools/regenerate-tables.sh")
    endif()
endforeach()
