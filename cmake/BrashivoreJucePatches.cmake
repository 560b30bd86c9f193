# JUCE 7.0.5 has faults that reach the user. In its format wrappers a damaged
# project can crash the host, and an LV2 host never learns the parameters'
# values; in its X11 windowing, a window manager that frames a window without
# reporting the frame (twm) moves the window one title bar lower each time JUCE
# sends the window's position, events read by an X call made outside JUCE's
# event callback wait unhandled for the next event, and a modifier key released
# while another window had the keyboard stays held, a window takes a place
# the window manager never reported (a new frame's first one), a press on a
# window the window manager focused just before is lost, a press read after
# the user went to another window takes the keyboard back from it (the patch
# lets the program decide what a late press may take back), and a window
# a host hides around a plug-in's editor is never told; its XEmbed host (the
# hosting tests' plug-in windows) can call into an editor already closed; its
# software renderer draws a glyph on a half row a row off when only part of the
# window is painted. The fixes are small patches
# (cmake/patches/juce-<version>/, each hunk explained in the patch's header):
# those at the top of that folder are for juce_audio_plugin_client, those in a
# folder named after another module (juce_gui_basics/, juce_gui_extra/,
# juce_graphics/) for that module. At configure time this script copies each
# patched module into the build tree, applies the patches to the copy, and
# points JUCE's targets for that module at the copy, so they compile the fixed
# sources instead of the installed ones.
#
# The patches are made for one JUCE version and must apply exactly (no fuzz):
# with any other JUCE the configure stops and says what to do.

set(BRASHIVORE_JUCE_PATCH_DIR "${CMAKE_CURRENT_LIST_DIR}/patches/juce-${JUCE_VERSION}")

# Copies the installed JUCE `module` to <build>/juce-patched/<module>, applies
# the patches in `patch_dir` to the copy and makes the interface targets given
# after TARGETS (those that exist) compile the copy. The module's folders given
# after LINKED are linked to the installed ones instead of copied.
function(brashivore_patch_juce_module module patch_dir)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "LINKED;TARGETS")
    if(NOT IS_DIRECTORY "${BRASHIVORE_JUCE_PATCH_DIR}")
        file(GLOB _known RELATIVE "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/patches" "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/patches/juce-*")
        message(FATAL_ERROR
            "JUCE ${JUCE_VERSION} is installed, but the fixes for JUCE's plug-in wrappers in "
            "cmake/patches are made for: ${_known}. Check whether this JUCE still has the faults the "
            "patches describe; then port them to cmake/patches/juce-${JUCE_VERSION}/ (or add an empty "
            "folder of that name if none is needed any more).")
    endif()

    find_program(BRASHIVORE_PATCH_PROGRAM patch)
    if(NOT BRASHIVORE_PATCH_PROGRAM)
        message(FATAL_ERROR "The 'patch' program is needed to apply cmake/patches (Debian: apt-get install patch).")
    endif()

    get_target_property(_module_root juce::${module} INTERFACE_JUCE_MODULE_PATH)
    set(_module "${_module_root}/${module}")
    set(_copy "${CMAKE_BINARY_DIR}/juce-patched/${module}")
    set(_staging "${CMAKE_BINARY_DIR}/juce-patched-staging")

    file(GLOB _patches "${patch_dir}/*.patch")
    if(NOT _patches)
        return()
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_patches})

    # The files the patches change, from their "+++ b/<path>" lines.
    set(_patched_files)
    foreach(_patch IN LISTS _patches)
        file(STRINGS "${_patch}" _targets REGEX "^\\+\\+\\+ b/")
        foreach(_line IN LISTS _targets)
            string(REGEX REPLACE "^\\+\\+\\+ b/([^\t ]+).*$" "\\1" _file "${_line}")
            list(APPEND _patched_files "${_file}")
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES _patched_files)

    # Headers reached both through the copy and through the installed module's
    # own header must be one file, or their definitions are seen twice: such
    # folders link to the installed ones.
    set(_linked_pattern "^$")
    foreach(_folder IN LISTS arg_LINKED)
        string(APPEND _linked_pattern "|^${_folder}/")
        if(NOT IS_SYMLINK "${_copy}/${_folder}")
            file(REMOVE_RECURSE "${_copy}/${_folder}")
            file(MAKE_DIRECTORY "${_copy}")
            file(CREATE_LINK "${_module}/${_folder}" "${_copy}/${_folder}" SYMBOLIC)
        endif()
    endforeach()

    # Everything else is copied as it is. Files are written only when their content
    # changed, so a re-configure rebuilds nothing, and a written file is newer than
    # what was built from it (file(COPY) would keep the installed file's older time
    # stamp, and a file that is no longer patched would not be compiled again).
    file(GLOB_RECURSE _module_files RELATIVE "${_module}" "${_module}/*")
    foreach(_file IN LISTS _module_files)
        if(NOT _file IN_LIST _patched_files AND NOT _file MATCHES "${_linked_pattern}")
            get_filename_component(_folder "${_copy}/${_file}" DIRECTORY)
            file(MAKE_DIRECTORY "${_folder}")
            file(COPY_FILE "${_module}/${_file}" "${_copy}/${_file}" ONLY_IF_DIFFERENT)
        endif()
    endforeach()

    # The patched files are made in a staging folder from the installed originals
    # (line ends made plain, as in the patches) and copied over only when their
    # content changed.
    file(REMOVE_RECURSE "${_staging}")
    foreach(_file IN LISTS _patched_files)
        if(NOT EXISTS "${_module}/${_file}")
            message(FATAL_ERROR "cmake/patches: ${_file} is not part of the installed JUCE ${JUCE_VERSION} (${_module}).")
        endif()
        file(READ "${_module}/${_file}" _text)
        string(REPLACE "\r\n" "\n" _text "${_text}")
        file(WRITE "${_staging}/${_file}" "${_text}")
    endforeach()

    foreach(_patch IN LISTS _patches)
        execute_process(
            COMMAND "${BRASHIVORE_PATCH_PROGRAM}" -p1 --forward --batch --fuzz=0 --no-backup-if-mismatch
                    --reject-file=- --input "${_patch}"
            WORKING_DIRECTORY "${_staging}"
            RESULT_VARIABLE _result
            OUTPUT_VARIABLE _output
            ERROR_VARIABLE _output)
        if(NOT _result EQUAL 0)
            message(FATAL_ERROR
                "cmake/patches: ${_patch} does not apply to the installed JUCE ${JUCE_VERSION} (${_module}):\n"
                "${_output}\n"
                "The installed JUCE differs from the one the patch was made for: port the patch to it.")
        endif()
    endforeach()

    foreach(_file IN LISTS _patched_files)
        get_filename_component(_folder "${_copy}/${_file}" DIRECTORY)
        file(MAKE_DIRECTORY "${_folder}")
        file(COPY_FILE "${_staging}/${_file}" "${_copy}/${_file}" ONLY_IF_DIFFERENT)
    endforeach()
    file(REMOVE_RECURSE "${_staging}")

    foreach(_target IN LISTS arg_TARGETS)
        if(TARGET ${_target})
            get_target_property(_sources ${_target} INTERFACE_SOURCES)
            set(_copied)
            foreach(_source IN LISTS _sources)
                string(REPLACE "${_module}/" "${_copy}/" _source "${_source}")
                list(APPEND _copied "${_source}")
            endforeach()
            set_target_properties(${_target} PROPERTIES INTERFACE_SOURCES "${_copied}")
        endif()
    endforeach()
    list(JOIN _patched_files ", " _list)
    message(STATUS "JUCE's ${module} compiled from a patched copy (${_list}) in ${_copy}")
endfunction()

# The format wrappers (any other, AU on macOS, keeps JUCE's own sources).
brashivore_patch_juce_module(juce_audio_plugin_client "${BRASHIVORE_JUCE_PATCH_DIR}" LINKED utility
    TARGETS juce_audio_plugin_client_VST3 juce_audio_plugin_client_LV2 juce_audio_plugin_client_Standalone)
# Every program that links JUCE's GUI modules.
brashivore_patch_juce_module(juce_gui_basics "${BRASHIVORE_JUCE_PATCH_DIR}/juce_gui_basics" TARGETS juce_gui_basics)
brashivore_patch_juce_module(juce_gui_extra "${BRASHIVORE_JUCE_PATCH_DIR}/juce_gui_extra" TARGETS juce_gui_extra)
brashivore_patch_juce_module(juce_graphics "${BRASHIVORE_JUCE_PATCH_DIR}/juce_graphics" TARGETS juce_graphics)
