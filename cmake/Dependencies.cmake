# Header-only dependencies from Debian: stb (libstb-dev) and UTF8-CPP (libutfcpp-dev).
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
find_path(UTF8CPP_INCLUDE_DIR utf8.h PATH_SUFFIXES utf8cpp REQUIRED)

add_library(letterwick_stb INTERFACE)
target_include_directories(letterwick_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})
add_library(letterwick_utf8 INTERFACE)
target_include_directories(letterwick_utf8 SYSTEM INTERFACE ${UTF8CPP_INCLUDE_DIR})

include(${CMAKE_CURRENT_LIST_DIR}/Pugixml.cmake)
