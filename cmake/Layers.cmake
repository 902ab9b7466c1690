# A layer is one static library made of every source below its folder, so new
# files join the build without touching any list.
function(tovrik_layer name)
  cmake_parse_arguments(L "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/${name}/*.cpp ${CMAKE_SOURCE_DIR}/${name}/*.c)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${L_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${L_DEPS})
  endif()
endfunction()

# A command-line tool (tovrik-score, tovrik-pitch): its sources and the lowest layer it
# needs, e.g.  tovrik_tool(tovrik-pitch SOURCES pitch/PitchTool.cpp DEPS music)
# in tools/CMakeLists.txt. It lands in the build's bin/ folder. Linking a layer pulls in
# only the code the tool calls, and --as-needed drops the shared libraries of the rest:
# check with `readelf -d build/release/bin/NAME | grep NEEDED`.
function(tovrik_tool name)
  cmake_parse_arguments(T "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_DEPS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
endfunction()
