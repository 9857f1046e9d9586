# appshell_add_e2e_test(): whole-program tests on a private X desktop (see README.md here).
#
#   appshell_add_e2e_test(NAME name SCRIPT file.py
#                         [PROGRAM target]        # $<TARGET_FILE:target> in APPSHELL_E2E_PROGRAM
#                         [TIMEOUT seconds]       # CTest timeout before scaling, default 180
#                         [LABELS label...]       # added to the label "e2e"
#                         [ENV VAR=value...])     # more environment; generator expressions allowed
#
# The test is named "e2e.<name>" and runs `python3 -B file.py` with the harness (desktop.py) on
# PYTHONPATH; screenshots and program output go to ${CMAKE_BINARY_DIR}/e2e-screenshots/<name>/,
# passed in APPSHELL_E2E_ARTIFACTS. In a sanitizer build every deadline and the CTest timeout are
# multiplied by APPSHELL_E2E_TIMEOUT_SCALE (default 4 there, 1 otherwise).
#
# When Xvfb, openbox, xdotool or a python3 with python3-xlib is missing, the function adds nothing
# and configure says so once (scripts/install-deps installs all of them).
include_guard(GLOBAL)

set(APPSHELL_E2E_DIR "${CMAKE_CURRENT_LIST_DIR}" CACHE INTERNAL "the e2e harness folder")

find_program(APPSHELL_E2E_XVFB Xvfb)
find_program(APPSHELL_E2E_OPENBOX openbox)
find_program(APPSHELL_E2E_XDOTOOL xdotool)

# Debian's python3 carries python3-xlib; a python3 found first on PATH (pyenv, a venv) may not.
if(NOT APPSHELL_E2E_PYTHON)
  set(_appshell_py_candidates /usr/bin/python3)
  find_program(_appshell_path_python3 NAMES python3)
  if(_appshell_path_python3)
    list(APPEND _appshell_py_candidates "${_appshell_path_python3}")
  endif()
  foreach(_py IN LISTS _appshell_py_candidates)
    if(EXISTS "${_py}")
      execute_process(COMMAND "${_py}" -c "import Xlib.display"
                      RESULT_VARIABLE _rc OUTPUT_QUIET ERROR_QUIET)
      if(_rc EQUAL 0)
        set(APPSHELL_E2E_PYTHON "${_py}" CACHE FILEPATH "python3 with python3-xlib for the e2e tests")
        break()
      endif()
    endif()
  endforeach()
endif()

set(_appshell_e2e_missing "")
foreach(_what XVFB OPENBOX XDOTOOL PYTHON)
  if(NOT APPSHELL_E2E_${_what})
    string(TOLOWER "${_what}" _name)
    if(_name STREQUAL "python")
      set(_name "python3 with python3-xlib")
    endif()
    list(APPEND _appshell_e2e_missing "${_name}")
  endif()
endforeach()

if(_appshell_e2e_missing)
  set(APPSHELL_E2E_AVAILABLE OFF)
  list(JOIN _appshell_e2e_missing ", " _missing_text)
  message(STATUS "e2e: whole-program tests skipped, missing: ${_missing_text} (scripts/install-deps installs them)")
else()
  set(APPSHELL_E2E_AVAILABLE ON)
endif()

if(APPSHELL_SANITIZE)
  set(_appshell_e2e_default_scale 4)
else()
  set(_appshell_e2e_default_scale 1)
endif()
set(APPSHELL_E2E_TIMEOUT_SCALE "${_appshell_e2e_default_scale}" CACHE STRING
    "factor for every deadline of the e2e tests (slow builds, slow machines)")

function(appshell_add_e2e_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;SCRIPT;PROGRAM;TIMEOUT" "ENV;LABELS")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "appshell_add_e2e_test: unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_NAME OR NOT arg_SCRIPT)
    message(FATAL_ERROR "appshell_add_e2e_test: NAME and SCRIPT are required")
  endif()
  if(NOT APPSHELL_E2E_AVAILABLE)
    return()
  endif()
  get_filename_component(script "${arg_SCRIPT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  if(NOT EXISTS "${script}")
    message(FATAL_ERROR "appshell_add_e2e_test(${arg_NAME}): no script ${script}")
  endif()
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 180)
  endif()
  math(EXPR timeout "${arg_TIMEOUT} * ${APPSHELL_E2E_TIMEOUT_SCALE}")

  set(env
      "PYTHONPATH=${APPSHELL_E2E_DIR}"
      "PYTHONDONTWRITEBYTECODE=1"
      "APPSHELL_E2E_ARTIFACTS=${CMAKE_BINARY_DIR}/e2e-screenshots/${arg_NAME}"
      "APPSHELL_E2E_CLEAN_ARTIFACTS=1"
      "APPSHELL_E2E_TIMEOUT_SCALE=${APPSHELL_E2E_TIMEOUT_SCALE}")
  if(arg_PROGRAM)
    if(NOT TARGET ${arg_PROGRAM})
      message(FATAL_ERROR "appshell_add_e2e_test(${arg_NAME}): no target ${arg_PROGRAM} "
                          "(guard the call with if(TARGET ${arg_PROGRAM}) if it is optional)")
    endif()
    list(APPEND env "APPSHELL_E2E_PROGRAM=$<TARGET_FILE:${arg_PROGRAM}>")
  endif()
  list(APPEND env ${arg_ENV})
  set(labels e2e ${arg_LABELS})

  add_test(NAME e2e.${arg_NAME} COMMAND "${APPSHELL_E2E_PYTHON}" -B "${script}"
           WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
  set_tests_properties(e2e.${arg_NAME} PROPERTIES
                       ENVIRONMENT "${env}"
                       TIMEOUT ${timeout}
                       LABELS "${labels}")
endfunction()
