# The layers of the plug-in, lowest first: descriptor <- font <- render <- plugin. Each layer's
# headers refuse to compile in a target that sits below them (see the #error at the top of each
# header), so an include that runs upward fails to build; and each layer's library links only
# the one below it.
#
# letterwick_layer(target LEVEL) says where a target sits: 1 descriptor, 2 font, 3 render,
# 4 plugin. Code above the plug-in's layers (tools, tests, benchmarks) takes the level of the
# highest layer it may use: the tools take 3, since they reach the plug-in only as a loaded
# library.
function(letterwick_layer target level)
    target_compile_definitions(${target} PRIVATE LETTERWICK_LAYER=${level})
endfunction()

# What every layer's library shares: the project's include root, hidden symbols (the shipped
# library exports only the host's entry points) and our warnings.
function(letterwick_library_defaults target)
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    set_target_properties(${target} PROPERTIES
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    letterwick_warnings(${target})
endfunction()
