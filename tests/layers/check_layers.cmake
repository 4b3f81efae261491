# Compiles one-line sources that include a layer's header from each level: from its own level
# or above it must build, from below it must fail with the layer's message. The builds that
# must succeed show that a failure comes from the layer check and nothing else.
set(cases
    # header                      lowest level that may include it
    "descriptor/font_descriptor.h 1"
    "descriptor/descriptor_reader.h 1"
    "font/loaded_font.h 2"
    "font/page_paths.h 2"
    "render/glyph_walk.h 3"
    "render/glyph_drawing.h 3"
    "render/surface.h 3"
    "plugin/letterwick.h 4")

set(failures "")
foreach(case ${cases})
    separate_arguments(fields UNIX_COMMAND "${case}")
    list(GET fields 0 header)
    list(GET fields 1 lowest)
    file(WRITE ${WORK_DIR}/layer_probe.cpp "#include \"${header}\"\n")
    foreach(level 1 2 3 4)
        execute_process(
            COMMAND ${COMPILER} -std=c++17 -fsyntax-only -DLETTERWICK_LAYER=${level}
                    -I${SOURCE_DIR} -isystem ${INCLUDES} ${WORK_DIR}/layer_probe.cpp
            RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
        if(level LESS lowest)
            if(result EQUAL 0 OR NOT output MATCHES "sits above the code that includes it")
                string(APPEND failures "${header} built at level ${level}\n")
            endif()
        elseif(NOT result EQUAL 0)
            string(APPEND failures "${header} failed at level ${level}: ${output}\n")
        endif()
    endforeach()
endforeach()
if(failures)
    message(FATAL_ERROR "${failures}")
endif()
message(STATUS "every header builds from its own layer up and nowhere below")
