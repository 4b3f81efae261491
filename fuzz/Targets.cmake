# The fuzz targets, shared by the libFuzzer build (fuzz/CMakeLists.txt) and the replay build
# of the tests (tests/fuzz_replay/CMakeLists.txt). Each includer first defines
# letterwick_fuzz_target(name source) and sets LETTERWICK_FUZZ_OPTIONS (compile and link
# options for the support library) and LETTERWICK_FUZZ_LIBRARIES (the plug-in's and the host's
# objects to link).
set(LETTERWICK_FUZZ_DIR ${PROJECT_SOURCE_DIR}/fuzz)

add_library(letterwick_fuzz_support STATIC ${LETTERWICK_FUZZ_DIR}/fuzz_support.cpp)
target_include_directories(letterwick_fuzz_support PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(letterwick_fuzz_support PRIVATE letterwick_png_write)
target_compile_options(letterwick_fuzz_support PRIVATE ${LETTERWICK_FUZZ_OPTIONS})
letterwick_warnings(letterwick_fuzz_support)

letterwick_fuzz_target(descriptor_reader descriptor_reader_fuzz.cpp)
letterwick_fuzz_target(descriptor_forms descriptor_forms_fuzz.cpp)
letterwick_fuzz_target(font_road font_road_fuzz.cpp)
letterwick_fuzz_target(utf8_text utf8_text_fuzz.cpp)
