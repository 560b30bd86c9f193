# Warnings for the project's own targets. GCC 12 reports -Wdangling-pointer
# false positives from JUCE's listener lists. No fast-math anywhere: the signal
# guard relies on IEEE finite checks.
function(brashivore_set_warnings target)
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(${target} PRIVATE -Wno-dangling-pointer)
        endif()
        target_compile_options(${target} PRIVATE -fno-fast-math)
    endif()
endfunction()
