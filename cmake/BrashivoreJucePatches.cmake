# JUCE 7.0.5's format wrappers have faults that reach the host: a damaged project
# can crash it, and an LV2 host never learns the parameters' values. The fixes are
# small patches (cmake/patches/juce-<version>/, one per format, each hunk explained
# in the patch's header). At configure time this script copies the installed
# juce_audio_plugin_client module into the build tree, applies the patches to the
# copy, and points JUCE's per-format wrapper targets at the copy, so the VST3, LV2
# and Standalone compile the fixed sources instead of the installed ones.
#
# The patches are made for one JUCE version and must apply exactly (no fuzz):
# with any other JUCE the configure stops and says what to do.

set(BRASHIVORE_JUCE_PATCH_DIR "${CMAKE_CURRENT_LIST_DIR}/patches/juce-${JUCE_VERSION}")

# The formats whose wrapper targets (juce_audio_plugin_client_<format>) compile
# the copy; any other (AU on macOS) keeps JUCE's own sources.
set(_brashivore_patched_formats VST3 LV2 Standalone)

function(brashivore_patch_juce_wrappers)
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

    get_target_property(_module_root juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
    set(_module "${_module_root}/juce_audio_plugin_client")
    set(_copy "${CMAKE_BINARY_DIR}/juce-patched/juce_audio_plugin_client")
    set(_staging "${CMAKE_BINARY_DIR}/juce-patched-staging")

    file(GLOB _patches "${BRASHIVORE_JUCE_PATCH_DIR}/*.patch")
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

    # The headers in utility/ are also reached through the installed module's own
    # header, so the copy links to the installed folder: a header included both
    # ways must be one file, or its definitions are seen twice.
    if(NOT IS_SYMLINK "${_copy}/utility")
        file(REMOVE_RECURSE "${_copy}/utility")
        file(MAKE_DIRECTORY "${_copy}")
        file(CREATE_LINK "${_module}/utility" "${_copy}/utility" SYMBOLIC)
    endif()

    # Everything else is copied as it is. Files are written only when their content
    # changed, so a re-configure rebuilds nothing, and a written file is newer than
    # what was built from it (file(COPY) would keep the installed file's older time
    # stamp, and a file that is no longer patched would not be compiled again).
    file(GLOB_RECURSE _module_files RELATIVE "${_module}" "${_module}/*")
    foreach(_file IN LISTS _module_files)
        if(NOT _file IN_LIST _patched_files AND NOT _file MATCHES "^utility/")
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

    foreach(_format IN LISTS _brashivore_patched_formats)
        set(_target juce_audio_plugin_client_${_format})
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
    message(STATUS "JUCE plug-in wrappers compiled from patched copies (${_list}) in ${_copy}")
endfunction()

brashivore_patch_juce_wrappers()
