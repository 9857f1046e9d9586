# Installs a build's "Development" component and builds the program in consumer/ against it.
#
#   cmake -DBUILD_DIR=<build> -DCONFIG=<config> -DCONSUMER=<consumer source> -DWORK=<scratch dir>
#         -DGENERATOR=<generator> -DMAKE_PROGRAM=<make program> -DCXX_COMPILER=<compiler>
#         -DQT6_DIR=<Qt6 package dir> -DNM=<nm> -P check_package.cmake
#
# 1. The component alone goes into <scratch>/prefix: the libraries, headers and package files, and
#    of the programs appshell-preview alone; every header under include/appshell, no private
#    header, and every header the installed ones include is installed too; no test hook
#    (vcl::testing) in an installed library.
# 2. A copy of the consumer is configured with only that prefix to find appshell in, and built:
#    its description is compiled and checked by its own check program, named from its own root.
# 3. The program opens its view from the main window's tool bar on the offscreen platform, and ends.
# 4. A misspelt property in the copy's description fails the next build with
#    "file:line:column: error:", the file named by its absolute path as the compiler names sources.
cmake_policy(VERSION 3.25)
foreach(var BUILD_DIR CONSUMER WORK GENERATOR CXX_COMPILER QT6_DIR NM)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "check_package.cmake: -D${var}=... is missing")
  endif()
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

set(prefix "${WORK}/prefix")
set(source "${WORK}/src")
set(build "${WORK}/build")

file(REMOVE_RECURSE "${WORK}")

# 1. The component on its own.
set(config_args "")
if(CONFIG)
  set(config_args --config "${CONFIG}")
endif()
install_development("${BUILD_DIR}" "${CONFIG}" "${prefix}")
if(EXISTS "${prefix}/share")
  fail("the Development component installed ${prefix}/share; the program's files are not part of it")
endif()
# Of the programs, only the developer's preview of descriptions.
file(GLOB programs RELATIVE "${prefix}/bin" "${prefix}/bin/*")
if(NOT programs STREQUAL "appshell-preview")
  list(JOIN programs ", " programs)
  fail("bin/ holds ${programs}; the Development component installs appshell-preview alone")
endif()
run(rc output QUIET COMMAND "${prefix}/bin/appshell-preview" --help)
if(NOT rc EQUAL 0 OR NOT output MATCHES "^usage: [^\n]*appshell-preview FILE\.form")
  fail("the installed appshell-preview --help exited with ${rc}: ${output}")
endif()
foreach(file lib/cmake/appshell/appshellConfig.cmake lib/cmake/appshell/appshellConfigVersion.cmake
             lib/cmake/appshell/VclDescriptions.cmake lib/cmake/appshell/VclDescriptionHeader.cmake)
  if(NOT EXISTS "${prefix}/${file}")
    fail("missing: ${prefix}/${file}")
  endif()
endforeach()
# Every header in the product's own folder, so that none meets an application's on its include path.
file(GLOB entries RELATIVE "${prefix}/include" "${prefix}/include/*")
if(NOT entries STREQUAL "appshell")
  list(JOIN entries ", " entries)
  fail("include/ holds ${entries}: every header belongs under include/appshell")
endif()
set(include_dir "${prefix}/include/appshell")
file(GLOB_RECURSE headers RELATIVE "${include_dir}" "${include_dir}/*")
if(NOT headers)
  fail("no headers under ${include_dir}")
endif()
foreach(header IN LISTS headers)
  if(header MATCHES "_p\\.h$")
    fail("private header installed: include/appshell/${header}")
  endif()
  # The project's own includes are quoted and rooted at the product's include folder.
  file(STRINGS "${include_dir}/${header}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" included "${line}")
    if(NOT EXISTS "${include_dir}/${included}")
      fail("include/appshell/${header} includes \"${included}\", which is not installed")
    endif()
  endforeach()
endforeach()

# The tests' hooks are the tests' own library; a program built on the package never has them.
file(GLOB_RECURSE libraries "${prefix}/lib/*.a")
if(NOT libraries)
  fail("no libraries under ${prefix}/lib")
endif()
foreach(library IN LISTS libraries)
  run(rc symbols QUIET COMMAND "${NM}" -C --defined-only "${library}")
  if(NOT rc EQUAL 0)
    fail("nm ${library} exited with ${rc}")
  endif()
  string(REGEX MATCH "vcl::testing::[A-Za-z]+" hook "${symbols}")
  if(hook)
    fail("${library} holds a test hook: ${hook}")
  endif()
endforeach()

# 2. The consumer, built from a copy so that step 4 can spoil its description.
file(COPY "${CONSUMER}/" DESTINATION "${source}")
build_against("the consumer" "${source}" "${build}" "${prefix}" greeter_views)
# The helpers work in the consumer's own trees: the check's runtime folder in its build, the
# description named from its source root.
if(NOT IS_DIRECTORY "${build}/vcl-check-runtime")
  fail("no ${build}/vcl-check-runtime: the check did not use the consumer's build folder")
endif()
file(READ "${build}/descriptions/fmGreeter.form.h" generated)
string(FIND "${generated}" "TDescription fmGreeter_form{\"views/fmGreeter.form\"" at)
if(at EQUAL -1)
  fail("descriptions/fmGreeter.form.h does not name views/fmGreeter.form from the consumer's root")
endif()

# 3. The program, on its own until it ends.
set(program "${build}/greeter")
if(NOT EXISTS "${program}")
  set(program "${build}/${CONFIG}/greeter")
endif()
run(rc output COMMAND "${CMAKE_COMMAND}" -E env QT_QPA_PLATFORM=offscreen
    "XDG_RUNTIME_DIR=${build}/vcl-check-runtime" "${program}" --open-view)
if(NOT rc EQUAL 0)
  fail("greeter --open-view exited with ${rc}")
endif()

# 4. A misspelt property: the build fails and names the line.
set(form "${source}/views/fmGreeter.form")
file(READ "${form}" text)
set(property "Caption = \"인사\"") # the button's, the only one of that text
string(FIND "${text}" "${property}" at)
if(at EQUAL -1)
  fail("${form} has no ${property} to misspell")
endif()
string(SUBSTRING "${text}" 0 ${at} before)
math(EXPR after "${at} + 7") # past "Caption"
string(SUBSTRING "${text}" ${after} -1 after)
file(WRITE "${form}" "${before}Captoin${after}")
string(REGEX MATCHALL "\n" newlines "${before}")
list(LENGTH newlines line)
math(EXPR line "${line} + 1")
string(REGEX MATCH "[^\n]*$" indent "${before}") # spaces only: a byte is a character
string(LENGTH "${indent}" column)
math(EXPR column "${column} + 1")

run(rc output COMMAND "${CMAKE_COMMAND}" --build "${build}" ${config_args})
if(rc EQUAL 0)
  fail("the consumer built with a misspelt property in its description")
endif()
set(expected "${form}:${line}:${column}: error: TButton has no property Captoin")
string(FIND "${output}" "${expected}" at)
if(at EQUAL -1)
  fail("the failed build did not report \"${expected}\"")
endif()
message("the installed package builds, checks and runs a program outside the source tree")
