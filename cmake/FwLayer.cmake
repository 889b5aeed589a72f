# Every target that owns a folder of the tree sees it through an include root of its own, which holds that
# folder alone (a link to it), or the few folders it names. A target's include path is then its own root and
# those of what it links, so an include of a layer above it names a file the compiler cannot find.
function(fw_include_root target scope)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  foreach(folder ${ARGN})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# The folder of the current CMakeLists.txt, relative to the top of the tree.
function(fw_current_folder var)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(${var} ${folder} PARENT_SCOPE)
endfunction()

# A layer is one static library made of the sources in its folder and the sub-folders it names.
function(fw_layer name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  set(sources "")
  foreach(dir . ${ARG_DIRS})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  add_library(${name} STATIC ${sources})
  fw_current_folder(folder)
  fw_include_root(${name} PUBLIC ${folder})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# One test program per layer: every *.cpp in the folder, linked with the layer, the shared test support and
# GoogleTest. FIXTURES names other test folders whose fixture headers it uses.
function(fw_layer_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS;FIXTURES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  fw_current_folder(folder)
  fw_include_root(${name} PRIVATE ${folder} ${ARG_FIXTURES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} fw_test_support GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE FW_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
