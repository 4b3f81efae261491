# pugixml, compiled from Debian's own source package into the targets that read XML
# descriptors: every shipped form of the plug-in (MinGW has no pugixml of Debian's) gets the
# same version, built with the same options. The folder comes from scripts/debian_source.sh,
# which setup.sh has already run on this machine; another copy can be named instead.
#
# Built as third-party code: no warning flags of ours, its header a SYSTEM include. Without
# exceptions (none may reach the host), with hidden symbols (the plug-in exports only its
# entry points), without XPath and the STL interface, which nothing here uses, and in its
# compact layout, which holds a descriptor's elements in about a fifth of the default's memory.
set(LETTERWICK_PUGIXML_SOURCE "" CACHE PATH
    "Debian's unpacked pugixml source (the folder holding src/pugixml.cpp); empty: ask \
scripts/debian_source.sh libpugixml-dev")
if(NOT LETTERWICK_PUGIXML_SOURCE)
    execute_process(
        COMMAND bash "${PROJECT_SOURCE_DIR}/scripts/debian_source.sh" libpugixml-dev
        OUTPUT_VARIABLE pugixml_source OUTPUT_STRIP_TRAILING_WHITESPACE
        ERROR_VARIABLE pugixml_error
        RESULT_VARIABLE pugixml_result)
    if(NOT pugixml_result EQUAL 0 OR NOT EXISTS "${pugixml_source}/src/pugixml.cpp")
        message(FATAL_ERROR "No pugixml source: scripts/debian_source.sh libpugixml-dev said "
                            "${pugixml_error} (run scripts/setup.sh, or set "
                            "LETTERWICK_PUGIXML_SOURCE)")
    endif()
    set(LETTERWICK_PUGIXML_SOURCE "${pugixml_source}" CACHE PATH
        "Debian's unpacked pugixml source (the folder holding src/pugixml.cpp)" FORCE)
endif()
if(NOT EXISTS "${LETTERWICK_PUGIXML_SOURCE}/src/pugixml.cpp")
    message(FATAL_ERROR "LETTERWICK_PUGIXML_SOURCE holds no src/pugixml.cpp: "
                        "${LETTERWICK_PUGIXML_SOURCE}")
endif()

set(LETTERWICK_PUGIXML_DEFINITIONS
    PUGIXML_NO_EXCEPTIONS PUGIXML_NO_XPATH PUGIXML_NO_STL PUGIXML_COMPACT)
add_library(letterwick_pugixml STATIC "${LETTERWICK_PUGIXML_SOURCE}/src/pugixml.cpp")
target_include_directories(letterwick_pugixml SYSTEM PUBLIC "${LETTERWICK_PUGIXML_SOURCE}/src")
target_compile_definitions(letterwick_pugixml PUBLIC ${LETTERWICK_PUGIXML_DEFINITIONS})
target_compile_options(letterwick_pugixml PRIVATE -w)
set_target_properties(letterwick_pugixml PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
