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
