# JUCE's LV2 build step runs a helper that loads the plug-in and constructs the
# processor to write the TTL files. The processor creates the preset folders in
# the user's config folder, so this project builds the helper itself, with a
# small addition that points HOME and XDG_CONFIG_HOME into the build tree first.
if(NOT TARGET juce_lv2_helper AND NOT APPLE AND NOT WIN32)
    get_target_property(_brashivore_module_path juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
    set(BRASHIVORE_BUILD_HOME "${CMAKE_BINARY_DIR}/lv2-build-home")
    file(MAKE_DIRECTORY "${BRASHIVORE_BUILD_HOME}")
    add_executable(juce_lv2_helper
        "${_brashivore_module_path}/juce_audio_plugin_client/LV2/juce_LV2TurtleDumpProgram.cpp"
        "${CMAKE_CURRENT_LIST_DIR}/Lv2HelperHome.cpp")
    add_executable(juce::juce_lv2_helper ALIAS juce_lv2_helper)
    target_compile_features(juce_lv2_helper PRIVATE cxx_std_17)
    target_compile_definitions(juce_lv2_helper PRIVATE BRASHIVORE_BUILD_HOME="${BRASHIVORE_BUILD_HOME}")
    set_target_properties(juce_lv2_helper PROPERTIES BUILD_WITH_INSTALL_RPATH ON)
    target_link_libraries(juce_lv2_helper PRIVATE ${CMAKE_DL_LIBS})
    set(THREADS_PREFER_PTHREAD_FLAG ON)
    find_package(Threads REQUIRED)
    target_link_libraries(juce_lv2_helper PRIVATE Threads::Threads)
endif()
