# Test script: starts the Standalone (under xvfb-run) with a damaged saved state in
# its settings file, one case at a time, each in a home folder of its own. The
# application reads the state while it starts; it must still be running three
# seconds later (timeout's status 124), not have crashed or stopped.
#   cmake -DSTANDALONE=<program> -DXVFB_RUN=<xvfb-run> -DWORK_DIR=<folder> -P StandaloneSavedState.cmake
find_program(TIMEOUT timeout REQUIRED)

# The JUCE Standalone keeps the plug-in's state in ~/.config/<product>.settings as
# "filterState": the state block in JUCE's base64 ("<byte count>.<payload>").
get_filename_component(_product "${STANDALONE}" NAME)
set(_cases
    "-570.AAAAAAAAAAAA"
    "-1."
    "99999999999.AAAA"
    "4294967295.AAAA"
    "abc.AAAA"
    "nonsense")

set(_failures)
set(_index 0)
foreach(_state IN LISTS _cases)
    math(EXPR _index "${_index} + 1")
    set(_home "${WORK_DIR}/case-${_index}")
    file(REMOVE_RECURSE "${_home}")
    file(WRITE "${_home}/.config/${_product}.settings"
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"filterState\" val=\"${_state}\"/>\n</PROPERTIES>\n")

    execute_process(COMMAND ${CMAKE_COMMAND} -E env "HOME=${_home}" "XDG_CONFIG_HOME=${_home}/.config" "TMPDIR=${_home}"
                            "${XVFB_RUN}" -a -n 140 "${TIMEOUT}" 3 "${STANDALONE}"
                    RESULT_VARIABLE _result OUTPUT_VARIABLE _output ERROR_VARIABLE _output)
    if(_result EQUAL 124)
        message(STATUS "\"${_state}\": still running after 3 s")
    else()
        message(STATUS "\"${_state}\": ended with status ${_result}\n${_output}")
        list(APPEND _failures "\"${_state}\" (status ${_result})")
    endif()
endforeach()

if(_failures)
    list(JOIN _failures ", " _list)
    message(FATAL_ERROR "The Standalone did not keep running with these saved states: ${_list}")
endif()
