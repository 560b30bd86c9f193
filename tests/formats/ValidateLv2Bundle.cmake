# Test script: runs sord_validate over the built LV2 bundle together with LV2's
# own vocabulary Turtle files (lv2-dev) and fails on any error it reports.
#   cmake -DSORD_VALIDATE=<program> -DLV2_VOCAB_DIR=<dir> -DBUNDLE=<bundle folder> -P ValidateLv2Bundle.cmake
if(NOT SORD_VALIDATE)
    message(FATAL_ERROR "sord_validate was not found when the build was configured (Debian: apt-get install sordi).")
endif()

# Only LV2's own vocabulary bundles: other plug-ins installed beside them
# have errors of their own that are not ours to report.
set(_vocab_bundles atom buf-size core data-access dynmanifest event instance-access log midi morph
    options parameters patch port-groups port-props presets resize-port schemas state time ui units
    uri-map urid worker)
set(_vocab "")
foreach(_b IN LISTS _vocab_bundles)
    file(GLOB _files "${LV2_VOCAB_DIR}/${_b}.lv2/*.ttl")
    list(APPEND _vocab ${_files})
endforeach()
if(NOT _vocab)
    message(FATAL_ERROR "No LV2 vocabulary files in ${LV2_VOCAB_DIR} (Debian: apt-get install lv2-dev).")
endif()
file(GLOB _bundle "${BUNDLE}/*.ttl")
if(NOT _bundle)
    message(FATAL_ERROR "No Turtle files in ${BUNDLE}: build the LV2 target first.")
endif()

execute_process(COMMAND "${SORD_VALIDATE}" -l ${_vocab} ${_bundle}
                OUTPUT_VARIABLE _out ERROR_VARIABLE _err RESULT_VARIABLE _result)
set(_report "${_out}${_err}")
message("${_report}")

string(REGEX MATCH "Found ([0-9]+) errors" _summary "${_report}")
if(NOT _summary)
    message(FATAL_ERROR "sord_validate gave no summary (exit status ${_result}).")
endif()
if(NOT CMAKE_MATCH_1 EQUAL 0)
    message(FATAL_ERROR "sord_validate: ${CMAKE_MATCH_1} errors in ${BUNDLE}")
endif()
