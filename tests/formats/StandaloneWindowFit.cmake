# Test script: the Standalone's window stays on a 1920 x 1200 screen when it
# grows to 200 % from the size menu, a window that fits where it is does not
# move, and a move the user makes through the window manager right after the
# size change stays. Under openbox (which, like the common desktops, draws no
# frame for the Standalone's window and puts it where it is asked to go), then
# under twm (which frames it anyway without saying so). Each case starts from a
# window position saved in the settings file; StandaloneWindowFitSession.sh
# drives the X session and checks the window (see there for the cases).
#   cmake -DSTANDALONE=<program> -DXVFB_RUN=<xvfb-run> -DWORK_DIR=<folder> -P StandaloneWindowFit.cmake
find_program(TIMEOUT timeout REQUIRED)
foreach(_tool openbox twm wmctrl xdotool xwininfo)
    find_program(_found_${_tool} ${_tool})
    if(NOT _found_${_tool})
        message(FATAL_ERROR "${_tool} is needed (Debian: scripts/deps.sh installs it).")
    endif()
endforeach()

# <name>:<saved windowX>:<saved windowY>. "corner" is saved partly off the
# screen (the Standalone moves it back on when it starts); "fits" and "moved"
# have room for 200 %.
set(_cases "corner:1800:1100" "fits:100:60" "moved:100:60")
set(_window_managers openbox twm)

get_filename_component(_product "${STANDALONE}" NAME)
file(REMOVE_RECURSE "${WORK_DIR}")
foreach(_wm IN LISTS _window_managers)
    foreach(_case IN LISTS _cases)
        string(REPLACE ":" ";" _fields "${_case}")
        list(GET _fields 0 _name)
        list(GET _fields 1 _x)
        list(GET _fields 2 _y)
        file(WRITE "${WORK_DIR}/${_wm}/${_name}/.config/${_product}.settings"
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
             "  <VALUE name=\"windowX\" val=\"${_x}\"/>\n  <VALUE name=\"windowY\" val=\"${_y}\"/>\n</PROPERTIES>\n")
    endforeach()
endforeach()

set(_failed)
foreach(_wm IN LISTS _window_managers)
    execute_process(COMMAND "${TIMEOUT}" 90 "${XVFB_RUN}" -a -n 150 -s "-screen 0 1920x1200x24"
                            sh "${CMAKE_CURRENT_LIST_DIR}/StandaloneWindowFitSession.sh" ${_wm} "${STANDALONE}" "${WORK_DIR}" ${_cases}
                    RESULT_VARIABLE _result OUTPUT_VARIABLE _output ERROR_VARIABLE _errors)
    message(STATUS "${_output}${_errors}")
    if(NOT _result EQUAL 0)
        list(APPEND _failed "${_wm} (status ${_result})")
    endif()
endforeach()
if(_failed)
    message(FATAL_ERROR "The Standalone's window left the screen, moved or did not keep the user's move under: ${_failed} (the cases above).")
endif()
