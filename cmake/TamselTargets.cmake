# Helpers shared by every folder's CMakeLists.txt.

# Adds each listed folder that has a CMakeLists.txt.
function(tamsel_add_folders)
  foreach(folder IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/CMakeLists.txt)
      add_subdirectory(${folder})
    endif()
  endforeach()
endfunction()

# An in-process component: a shared library activated through the registry with dlopen, never
# linked. Its symbols stay its own (hidden by default, bound inside the library), so each
# component keeps its own copy of the static client library's module state. Components of the
# tests (declared in a tests folder) go to test-lib/, so that lib/ holds only what setup registers
# and populates with.
function(tamsel_component name)
  add_library(${name} SHARED ${ARGN})
  set_target_properties(${name} PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden
                                           VISIBILITY_INLINES_HIDDEN ON)
  target_link_options(${name} PRIVATE -Wl,-Bsymbolic -Wl,--no-undefined)
  if(CMAKE_CURRENT_SOURCE_DIR MATCHES "/tests(/|$)")
    set_target_properties(${name} PROPERTIES
                          LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/test-lib)
  endif()
  set_property(GLOBAL APPEND PROPERTY TAMSEL_COMPONENTS ${name})
endfunction()

# Keeps a component out of the installed-components manifest: a test's library that no host may
# load.
function(tamsel_unlisted_component name)
  set_target_properties(${name} PROPERTIES TAMSEL_UNLISTED ON)
endfunction()

# The installed-components manifest, lib/tamsel-components.list: every component of the build
# (those of the tests too, from test-lib/), as paths relative to lib/. Hosts load only libraries
# listed there (platform/base/installed_components.h). Written once the whole tree is configured.
function(tamsel_write_component_manifest)
  get_property(components GLOBAL PROPERTY TAMSEL_COMPONENTS)
  set(content "# The component libraries installed with Tamsel, relative to this folder.\n")
  foreach(component IN LISTS components)
    get_target_property(unlisted ${component} TAMSEL_UNLISTED)
    if(NOT unlisted)
      string(APPEND content
        "$<PATH:RELATIVE_PATH,$<TARGET_FILE:${component}>,${PROJECT_BINARY_DIR}/lib>\n")
    endif()
  endforeach()
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/lib/tamsel-components.list CONTENT "${content}")
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL tamsel_write_component_manifest)

# A test executable: every test runs in its own process (one CTest test per test case), with
# TAMSEL_HOME pointing into the build tree unless the fixture gives it a folder of its own, and
# Qt offscreen. OWN_MAIN: the test brings its own main().
function(tamsel_test name)
  cmake_parse_arguments(T "OWN_MAIN" "TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} tamsel_testsupport GTest::gtest GTest::gmock)
  if(NOT T_OWN_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${T_TIMEOUT})
  # The environment is set by a file that CTest reads after the discovered tests: passed through
  # gtest_discover_tests, a list value would be cut at its first element.
  set(env
    "TAMSEL_HOME=${PROJECT_BINARY_DIR}/test-home/${name}"
    "QT_QPA_PLATFORM=offscreen"
    "QTWEBENGINE_DISABLE_SANDBOX=1"
    "TAMSEL_BUILD_DIR=${PROJECT_BINARY_DIR}"
    "TAMSEL_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    ${T_ENV})
  set(env_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake")
  file(WRITE "${env_file}"
    "if(${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT \"${env}\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${env_file}")
endfunction()
