# cmake -DNM=<nm> -DLIBRARY=<shared library> -P check_exports.cmake
# Fails unless the library defines exactly the ten AGS_ entry points in its dynamic symbols.
set(expected
    AGS_EditorLoadGame AGS_EditorProperties AGS_EditorSaveGame AGS_EditorShutdown
    AGS_EditorStartup AGS_EngineOnEvent AGS_EngineShutdown AGS_EngineStartup
    AGS_GetPluginName AGS_PluginV2)

execute_process(COMMAND ${NM} -D --defined-only --format=posix ${LIBRARY}
                OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()

# Each line is "name type value size"; symbol versions (name@@VERSION) would be exports too.
string(REPLACE "\n" ";" lines "${listing}")
set(exported)
foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ]+) ")
        list(APPEND exported "${CMAKE_MATCH_1}")
    endif()
endforeach()
list(SORT exported)
list(SORT expected)
if(NOT exported STREQUAL expected)
    string(REPLACE ";" "\n  " shown "${exported}")
    message(FATAL_ERROR "${LIBRARY} exports:\n  ${shown}\nexpected only the ten AGS_ entry points")
endif()
