# The layer rules, shown the way a developer would meet them: small crossing "behaviours"
# that include what a behaviour must not (SDL, Box2D, the engine, a sibling game) and one that
# includes only what it may. Each is built on its own, outside the normal build, and the test
# passes when the build fails with the expected message (or, for the last, succeeds).
function(hopshot_layer_probe name source expected)
  add_library(layer_probe_${name} OBJECT EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/${source})
  target_link_libraries(layer_probe_${name} PRIVATE hopshot_crossing)
  target_include_directories(layer_probe_${name} BEFORE PRIVATE "${HOPSHOT_GUARD_DIR}")
  add_test(NAME Layers.${name}
           COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target layer_probe_${name})
  # One build at a time in the shared build tree.
  set_tests_properties(Layers.${name} PROPERTIES RESOURCE_LOCK hopshot_build_tree)
  if(expected STREQUAL "builds")
    set_tests_properties(Layers.${name} PROPERTIES FAIL_REGULAR_EXPRESSION "error:")
  else()
    set_tests_properties(Layers.${name} PROPERTIES WILL_FAIL FALSE PASS_REGULAR_EXPRESSION "${expected}")
  endif()
endfunction()

hopshot_layer_probe(RefusesSdl IncludesSdl.cpp "SDL2/SDL.h: SDL2 belongs to the engine")
hopshot_layer_probe(RefusesSdlFolder IncludesSdlBare.cpp "SDL.h: No such file")
hopshot_layer_probe(RefusesBox2d IncludesBox2d.cpp "box2d/box2d.h: Box2D belongs to the engine")
hopshot_layer_probe(RefusesEngineHeaders IncludesEngine.cpp "engine/scene/World.h: No such file")
hopshot_layer_probe(RefusesSiblingGame IncludesSiblingGame.cpp "frontend/TitScrnMgr.h: No such file")
hopshot_layer_probe(AcceptsPlatformAndLowerLayers IncludesPlatform.cpp builds)

# The rules of delayed calls' arguments, met the same way.
hopshot_layer_probe(RefusesTextArgumentAsString SchedulesAString.cpp "text is kept as a view until the call runs")
hopshot_layer_probe(RefusesCallArgumentsTooLarge OperationArgumentsTooLarge.cpp "must fit in kCallArgumentBytes")
