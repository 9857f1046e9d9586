# Follows docs/adding-a-view.md outside the tree, as a newcomer does, from its own text.
#
#   cmake -DBUILD_DIR=<build> -DCONFIG=<config> -DGUIDE=<guide.md> -DPYTHON=<python3> -DWORK=<scratch dir>
#         -DGENERATOR=<generator> -DMAKE_PROGRAM=<make program> -DCXX_COMPILER=<compiler>
#         -DQT6_DIR=<Qt6 package dir> -P check_guide.cmake
#
# 1. The build's "Development" component alone goes into <scratch>/prefix (the guide's section 1).
# 2. The guide's files, taken from its text by guide.py, go into an empty folder, <scratch>/notes.
# 3. That folder is configured with only the prefix to find appshell in and built (section 7): the
#    build checks the description with the guide's check program. A program of the test's own,
#    guide/open_view.cpp, is built beside the guide's from the guide's view library.
# 4. That program opens the guide's view from the main window's tool bar on the offscreen platform,
#    adds a note and clears the list.
cmake_policy(VERSION 3.25)
foreach(var BUILD_DIR GUIDE PYTHON WORK GENERATOR CXX_COMPILER QT6_DIR)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "check_guide.cmake: -D${var}=... is missing")
  endif()
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

set(prefix "${WORK}/prefix")
set(source "${WORK}/notes")
set(build "${WORK}/build")
file(REMOVE_RECURSE "${WORK}")

# 1.
install_development("${BUILD_DIR}" "${CONFIG}" "${prefix}")

# 2.
run(rc output COMMAND "${PYTHON}" -B "${CMAKE_CURRENT_LIST_DIR}/guide.py" files "${GUIDE}" "${source}")
if(NOT rc EQUAL 0)
  fail("the guide's files could not be taken from ${GUIDE}")
endif()

# 3.
build_against("the guide's folder" "${source}" "${build}" "${prefix}" notes_views
              "-DCMAKE_PROJECT_notes_INCLUDE=${CMAKE_CURRENT_LIST_DIR}/guide/open_view.cmake")

# 4.
set(program "${build}/notes-open-view")
if(NOT EXISTS "${program}")
  set(program "${build}/${CONFIG}/notes-open-view")
endif()
run(rc output COMMAND "${CMAKE_COMMAND}" -E env QT_QPA_PLATFORM=offscreen
    "XDG_RUNTIME_DIR=${build}/vcl-check-runtime" "${program}")
if(NOT rc EQUAL 0)
  fail("the guide's view did not open and work: notes-open-view exited with ${rc}")
endif()
message("the guide, followed from its own text, builds against the installed package and opens its view")
