# A layer is one static library made of every source below its folder, so new
# files join the build without touching any list.
# EXCLUDE names sub-folders that build as their own library (device-library backends).
function(tovrik_layer name)
  cmake_parse_arguments(L "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/${name}/*.cpp ${CMAKE_SOURCE_DIR}/${name}/*.c)
  foreach(folder ${L_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${name}/${folder}/")
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${L_DEPS})
    target_compile_definitions(${name} PUBLIC
      TOVRIK_RESOURCES_DIR="${CMAKE_SOURCE_DIR}/resources"
      TOVRIK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${L_DEPS})
    target_compile_definitions(${name} INTERFACE
      TOVRIK_RESOURCES_DIR="${CMAKE_SOURCE_DIR}/resources"
      TOVRIK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  endif()
endfunction()

# A backend that needs a device library: its own static library beside the layer, linked
# only by the programs that use it.
function(tovrik_backend name)
  cmake_parse_arguments(B "" "FOLDER" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${B_FOLDER}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${B_DEPS})
endfunction()
