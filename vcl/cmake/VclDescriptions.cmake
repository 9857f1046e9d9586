# Form descriptions compiled into a target.
#
#   vcl_add_descriptions(<target> [CHECK_WITH <check-program>] <file.form>...)
#
# For each description, a header "<file>.form.h" is generated at build time into
# <current binary dir>/descriptions (on the target's include path), declaring
#
#   inline constexpr vcl::TDescription <file>_form{"<path from the project root>", R"vcldesc(...)vcldesc"};
#
# with every character of the file name that cannot be in a C++ name replaced by "_". Editing a
# description regenerates its header and recompiles the modules that include it.
#
# CHECK_WITH names an executable target that checks descriptions (a program on the shell makes one
# with appshell::RunFormCheck). It is run on the target's descriptions as part of the default build,
# with
#   --root <project source dir> <absolute path of each file.form>...
# and a fault in any of them fails the build with "<file>:<line>:<column>: error: <reason>", the
# file named by its absolute path as the compiler names sources. The check is the custom target
# <target>_descriptions_check; add it as a dependency of a program that must not be built from
# unchecked descriptions.

set(VCL_DESCRIPTION_GENERATOR "${CMAKE_CURRENT_LIST_DIR}/VclDescriptionHeader.cmake" CACHE INTERNAL
    "The script that turns a form description into a header")

function(vcl_add_descriptions target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "CHECK_WITH" "")
  if(NOT TARGET ${target})
    message(FATAL_ERROR "vcl_add_descriptions: ${target} is not a target")
  endif()
  if(NOT ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "vcl_add_descriptions(${target}): no description files given")
  endif()

  set(out_dir "${CMAKE_CURRENT_BINARY_DIR}/descriptions")
  set(headers "")
  set(sources "")
  foreach(file IN LISTS ARG_UNPARSED_ARGUMENTS)
    get_filename_component(path "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(NOT EXISTS "${path}")
      message(FATAL_ERROR "vcl_add_descriptions(${target}): ${path} does not exist")
    endif()
    get_filename_component(name "${path}" NAME)
    string(MAKE_C_IDENTIFIER "${name}" symbol)
    set(header "${out_dir}/${name}.h")
    # Two descriptions of one name would write the same header and declare the same constant.
    get_property(owner SOURCE "${header}" DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" PROPERTY VCL_DESCRIPTION_FROM)
    if(owner AND NOT owner STREQUAL path)
      message(FATAL_ERROR "vcl_add_descriptions(${target}): ${path} and ${owner} would both generate ${header}")
    endif()
    set_property(SOURCE "${header}" DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" PROPERTY VCL_DESCRIPTION_FROM "${path}")

    file(RELATIVE_PATH source_name "${PROJECT_SOURCE_DIR}" "${path}")
    add_custom_command(
      OUTPUT "${header}"
      COMMAND "${CMAKE_COMMAND}" "-DINPUT=${path}" "-DOUTPUT=${header}" "-DSOURCE_NAME=${source_name}"
              "-DSYMBOL=${symbol}" -P "${VCL_DESCRIPTION_GENERATOR}"
      MAIN_DEPENDENCY "${path}"
      DEPENDS "${VCL_DESCRIPTION_GENERATOR}"
      COMMENT "Compiling form description ${source_name}"
      VERBATIM)
    list(APPEND headers "${header}")
    list(APPEND sources "${path}")
  endforeach()

  target_sources(${target} PRIVATE ${headers})
  target_include_directories(${target} PRIVATE "${out_dir}")

  if(ARG_CHECK_WITH)
    # No display is needed, and none may be there while building. Qt also wants a private runtime
    # directory, and notes on every run that it made up one where the build's session has none.
    set(runtime_dir "${CMAKE_BINARY_DIR}/vcl-check-runtime")
    if(NOT IS_DIRECTORY "${runtime_dir}")
      file(MAKE_DIRECTORY "${runtime_dir}")
      file(CHMOD "${runtime_dir}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    endif()
    set(stamp "${out_dir}/${target}.checked")
    add_custom_command(
      OUTPUT "${stamp}"
      COMMAND "${CMAKE_COMMAND}" -E env QT_QPA_PLATFORM=offscreen "XDG_RUNTIME_DIR=${runtime_dir}"
              "$<TARGET_FILE:${ARG_CHECK_WITH}>" --root "${PROJECT_SOURCE_DIR}" ${sources}
      COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
      DEPENDS ${ARG_CHECK_WITH} ${sources}
      COMMENT "Checking the form descriptions of ${target}"
      VERBATIM)
    add_custom_target(${target}_descriptions_check ALL DEPENDS "${stamp}")
  endif()
endfunction()
