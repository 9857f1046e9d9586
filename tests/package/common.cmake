# What the package tests share: running a step with a deadline, failing with a reason, and
# installing a build's "Development" component alone into a prefix.

# A hung step fails the test instead of holding up the run.
set(deadline 300)

# run(<out_rc> <out_output> [QUIET] COMMAND <command>...): runs the command and prints it with its
# output (with QUIET, the output only when the command fails); sets <out_rc> and <out_output>.
function(run out_rc out_output)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "QUIET" "" "COMMAND")
  list(JOIN ARG_COMMAND " " shown)
  message("$ ${shown}")
  execute_process(COMMAND ${ARG_COMMAND} RESULT_VARIABLE rc OUTPUT_VARIABLE output ERROR_VARIABLE output
                  TIMEOUT ${deadline})
  string(STRIP "${output}" output)
  if(output AND (NOT ARG_QUIET OR NOT rc EQUAL 0))
    message("${output}")
  endif()
  set(${out_rc} "${rc}" PARENT_SCOPE)
  set(${out_output} "${output}" PARENT_SCOPE)
endfunction()

function(fail)
  string(JOIN "" text ${ARGN})
  message(FATAL_ERROR "FAIL: ${text}")
endfunction()

# install_development(<build dir> <config> <prefix>): the component on its own, into a new prefix.
function(install_development build_dir config prefix)
  file(REMOVE_RECURSE "${prefix}")
  unset(ENV{DESTDIR}) # it would move the whole tree below another root
  set(config_args "")
  if(config)
    set(config_args --config "${config}")
  endif()
  run(rc output QUIET COMMAND "${CMAKE_COMMAND}" --install "${build_dir}" --prefix "${prefix}"
      --component Development ${config_args})
  if(NOT rc EQUAL 0)
    fail("cmake --install --component Development exited with ${rc}")
  endif()
endfunction()

# build_against(<what> <source> <build> <prefix> <views target> [<configure argument>...]): configures
# <source> with <prefix> as the only place to find appshell in (and the compiler, generator and Qt
# the test was given), checks that it found appshell there, builds it and checks that the build read
# the descriptions of <views target>. <what> names the project in the messages.
function(build_against what source build prefix views)
  set(configure_args -S "${source}" -B "${build}" -G "${GENERATOR}" "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}"
                     "-DCMAKE_PREFIX_PATH=${prefix}" "-DQt6_DIR=${QT6_DIR}" ${ARGN})
  if(MAKE_PROGRAM)
    list(APPEND configure_args "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}")
  endif()
  set(config_args "")
  if(CONFIG)
    list(APPEND configure_args "-DCMAKE_BUILD_TYPE=${CONFIG}")
    set(config_args --config "${CONFIG}")
  endif()
  run(rc output QUIET COMMAND "${CMAKE_COMMAND}" ${configure_args})
  if(NOT rc EQUAL 0)
    fail("configuring ${what} exited with ${rc}")
  endif()
  file(STRINGS "${build}/CMakeCache.txt" found REGEX "^appshell_DIR:")
  if(NOT found STREQUAL "appshell_DIR:PATH=${prefix}/lib/cmake/appshell")
    fail("${what} found appshell elsewhere: ${found}")
  endif()
  run(rc output COMMAND "${CMAKE_COMMAND}" --build "${build}" ${config_args})
  if(NOT rc EQUAL 0)
    fail("building ${what} exited with ${rc}")
  endif()
  if(NOT output MATCHES "Checking the form descriptions of ${views}")
    fail("the build of ${what} did not check its description")
  endif()
endfunction()
