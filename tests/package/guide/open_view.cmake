# Included at the end of the guide's project() (CMAKE_PROJECT_notes_INCLUDE), so that the guide's
# CMakeLists.txt is configured as a newcomer configures it: once the guide has defined its targets,
# a program of the test's own opens the guide's view from them (open_view.cpp).
set(notes_open_view_dir "${CMAKE_CURRENT_LIST_DIR}")
function(notes_open_view)
  if(NOT TARGET notes_views)
    message(FATAL_ERROR "the guide's CMakeLists.txt defines no target notes_views")
  endif()
  add_executable(notes-open-view "${notes_open_view_dir}/open_view.cpp")
  target_include_directories(notes-open-view PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
  target_link_libraries(notes-open-view PRIVATE notes_views)
endfunction()
cmake_language(DEFER CALL notes_open_view)
