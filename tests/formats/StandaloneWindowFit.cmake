# Test script: where the Standalone's window opens, where it goes when it grows
# to 200 % from the size menu, and which place it saves on closing. On a
# 1920 x 1200 screen: it stays on the screen when it grows, a window that fits
# where it is does not move, and a move the user makes through the window
# manager right after the size change stays. On a 1366 x 768 screen, with a
# stored size too large for it: it opens at its saved place at the size that
# fits. Under openbox (which, like the common desktops, draws no frame for the
# Standalone's window and puts it where it is asked to go), then under twm
# (which frames it anyway without saying so). Each case starts from a window
# position saved in the settings file (and a stored interface size, when
# given); StandaloneWindowFitSession.sh drives the X session and checks the
# window (see there for the cases).
#   cmake -DSTANDALONE=<program> -DXVFB_RUN=<xvfb-run> -DWORK_DIR=<folder> -P StandaloneWindowFit.cmake
find_program(TIMEOUT timeout REQUIRED)
foreach(_tool openbox twm wmctrl xdotool xwininfo od)
    find_program(_found_${_tool} ${_tool})
    if(NOT _found_${_tool})
        message(FATAL_ERROR "${_tool} is needed (Debian: scripts/deps.sh installs it).")
    endif()
endforeach()

# One X session each: <window manager>|<screen>|<case>,... with a case as
# <name>:<saved windowX>:<saved windowY>[:<stored percent>]. "corner" is saved
# partly off the screen (the Standalone moves it back on when it starts), "above"
# beyond its top-left corner;
# "fits" and "moved" have room for 200 %; "late" is "fits" framed by twm only
# after it has shown; "small150" and "small200" store a size too large for the
# screen.
set(_sessions
    "openbox|1920x1200|corner:1800:1100,fits:100:60,moved:100:60"
    "twm|1920x1200|late:100:60,corner:1800:1100,moved:100:60,above:-500:-300"
    "openbox|1366x768|small150:500:100:150,small200:500:100:200")

get_filename_component(_product "${STANDALONE}" NAME)
file(REMOVE_RECURSE "${WORK_DIR}")
set(_failed)
foreach(_session IN LISTS _sessions)
    string(REPLACE "|" ";" _parts "${_session}")
    list(GET _parts 0 _wm)
    list(GET _parts 1 _screen)
    list(GET _parts 2 _cases)
    string(REPLACE "," ";" _cases "${_cases}")
    foreach(_case IN LISTS _cases)
        string(REPLACE ":" ";" _fields "${_case}")
        list(GET _fields 0 _name)
        list(GET _fields 1 _x)
        list(GET _fields 2 _y)
        set(_config "${WORK_DIR}/${_wm}/${_name}/.config")
        file(WRITE "${_config}/${_product}.settings"
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
             "  <VALUE name=\"windowX\" val=\"${_x}\"/>\n  <VALUE name=\"windowY\" val=\"${_y}\"/>\n</PROPERTIES>\n")
        list(LENGTH _fields _count)
        if(_count GREATER 3)
            list(GET _fields 3 _percent)
            file(WRITE "${_config}/Tobrek/Rescale-${_product}.settings"
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                 "  <VALUE name=\"percent\" val=\"${_percent}\"/>\n</PROPERTIES>\n")
        endif()
    endforeach()

    # The session reads pixels from the X server's frame buffer file.
    file(MAKE_DIRECTORY "${WORK_DIR}/${_wm}")
    execute_process(COMMAND "${TIMEOUT}" 90 "${XVFB_RUN}" -a -n 150 -s "-screen 0 ${_screen}x24 -fbdir ${WORK_DIR}/${_wm}"
                            sh "${CMAKE_CURRENT_LIST_DIR}/StandaloneWindowFitSession.sh" ${_wm} "${STANDALONE}" "${WORK_DIR}" ${_cases}
                    RESULT_VARIABLE _result OUTPUT_VARIABLE _output ERROR_VARIABLE _errors)
    message(STATUS "${_output}${_errors}")
    if(NOT _result EQUAL 0)
        list(APPEND _failed "${_wm} on ${_screen} (status ${_result})")
    endif()
endforeach()
if(_failed)
    message(FATAL_ERROR "The Standalone's window left the screen, moved, did not keep the user's move or saved "
                        "another place under: ${_failed} (the cases above).")
endif()
