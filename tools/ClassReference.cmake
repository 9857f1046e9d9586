# Keeps docs/class-reference.md in step with the class tables (run with cmake -P): MODE=check
# fails with a diff where the committed text differs from what the program prints now, MODE=update
# writes the file anew.
#   -DPROGRAM=<appshell-classref> -DREFERENCE=<docs/class-reference.md> -DOUTPUT=<file in the build>
#   -DBUILD_DIR=<build folder> -DMODE=check|update
cmake_policy(VERSION 3.25)
foreach(var PROGRAM REFERENCE OUTPUT BUILD_DIR MODE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "ClassReference.cmake: -D${var}=... is missing")
  endif()
endforeach()

# No display is needed; Qt wants a private runtime folder, and notes on every run that it made up
# one where there is none.
set(runtime_dir "${BUILD_DIR}/vcl-check-runtime")
if(NOT IS_DIRECTORY "${runtime_dir}")
  file(MAKE_DIRECTORY "${runtime_dir}")
  file(CHMOD "${runtime_dir}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endif()
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env QT_QPA_PLATFORM=offscreen "XDG_RUNTIME_DIR=${runtime_dir}" "${PROGRAM}"
  OUTPUT_FILE "${OUTPUT}"
  ERROR_VARIABLE errors
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} failed (${rc}):\n${errors}")
endif()

set(update "cmake --build ${BUILD_DIR} --target class_reference")
if(MODE STREQUAL "update")
  file(COPY_FILE "${OUTPUT}" "${REFERENCE}" ONLY_IF_DIFFERENT)
  message(STATUS "${REFERENCE} is up to date")
elseif(MODE STREQUAL "check")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${REFERENCE}" "${OUTPUT}" RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    execute_process(COMMAND diff -u --label "${REFERENCE} (committed)" --label "${REFERENCE} (the class tables now)"
                            "${REFERENCE}" "${OUTPUT}")
    message(FATAL_ERROR "${REFERENCE} differs from the class tables (the diff above). If the change of the "
                        "tables is meant, write the reference anew with\n  ${update}\nand commit it.")
  endif()
else()
  message(FATAL_ERROR "ClassReference.cmake: MODE is check or update, not ${MODE}")
endif()
