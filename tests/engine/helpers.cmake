# Tests for the preferences store and the input script parser. Included from the main
# CMakeLists once the hopshot_engine library and GoogleTest are set up.
include(GoogleTest)

# A second process for the preferences tests: they spawn it to check that values persist
# between runs and kill it in the middle of writing. The tests find it through
# HOP_PREFS_WRITER (or, without that, beside their own executable).
add_executable(hop_prefs_writer ${CMAKE_CURRENT_LIST_DIR}/prefs_writer_main.cpp)
target_link_libraries(hop_prefs_writer PRIVATE hopshot_engine)

# When the main build already compiles tests/engine/*Test.cpp into engine_tests, that target
# only needs the writer; building the same files into more executables would register every
# test twice.
set(hop_tests_built_elsewhere OFF)
if(TARGET engine_tests)
  get_target_property(hop_engine_test_sources engine_tests SOURCES)
  foreach(source IN LISTS hop_engine_test_sources)
    if(source MATCHES "PreferencesStoreTest\\.cpp$")
      set(hop_tests_built_elsewhere ON)
    endif()
  endforeach()
endif()

if(hop_tests_built_elsewhere)
  target_compile_definitions(engine_tests PRIVATE HOP_PREFS_WRITER="$<TARGET_FILE:hop_prefs_writer>")
  add_dependencies(engine_tests hop_prefs_writer)
else()
  add_executable(hop_preferences_store_test ${CMAKE_CURRENT_LIST_DIR}/PreferencesStoreTest.cpp)
  target_link_libraries(hop_preferences_store_test PRIVATE hopshot_engine GTest::gtest_main)
  target_compile_definitions(hop_preferences_store_test PRIVATE
                             HOP_PREFS_WRITER="$<TARGET_FILE:hop_prefs_writer>")
  add_dependencies(hop_preferences_store_test hop_prefs_writer)
  gtest_discover_tests(hop_preferences_store_test)

  add_executable(hop_input_script_test ${CMAKE_CURRENT_LIST_DIR}/InputScriptTest.cpp)
  target_link_libraries(hop_input_script_test PRIVATE hopshot_engine GTest::gtest_main)
  gtest_discover_tests(hop_input_script_test)
endif()
