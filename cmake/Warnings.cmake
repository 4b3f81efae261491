# Warnings as errors on our own targets; third-party headers come in as SYSTEM includes.
function(letterwick_warnings target)
    target_compile_options(${target} PRIVATE
        $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wpedantic -Wshadow -Wconversion
            -Wsign-conversion -Wold-style-cast -Woverloaded-virtual -Werror>)
endfunction()
