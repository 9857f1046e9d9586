# Turns one form description into a header (run with cmake -P by vcl_add_descriptions).
#   -DINPUT=<file.form> -DOUTPUT=<header> -DSOURCE_NAME=<path from the project root> -DSYMBOL=<C++ name>
cmake_policy(VERSION 3.25)
foreach(var INPUT OUTPUT SOURCE_NAME SYMBOL)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "VclDescriptionHeader.cmake: -D${var}=... is missing")
  endif()
endforeach()

file(READ "${INPUT}" text)

# The text goes into a raw string literal, which ends at the first )vcldesc" it contains.
set(delimiter "vcldesc")
string(FIND "${text}" ")${delimiter}\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${SOURCE_NAME}: the text contains )${delimiter}\", which would end the string it is "
                      "compiled into; write it differently (for example with an escape in a string)")
endif()
# A NUL byte would cut the text short where the literal becomes a string view. Bytes are looked at
# in pairs of hex digits, so that "00" is only found where it is a whole byte.
file(READ "${INPUT}" bytes HEX)
string(REGEX REPLACE "(..)" " \\1" bytes "${bytes}")
string(FIND "${bytes}" " 00" nul)
if(NOT nul EQUAL -1)
  message(FATAL_ERROR "${SOURCE_NAME}: the text contains a NUL byte")
endif()

string(REPLACE "\\" "\\\\" quoted_name "${SOURCE_NAME}")
string(REPLACE "\"" "\\\"" quoted_name "${quoted_name}")

set(header "// Generated from ${SOURCE_NAME}; edit the description, not this file.\n")
string(APPEND header "#pragma once\n\n#include \"vcl/description.h\"\n\n")
string(APPEND header "inline constexpr vcl::TDescription ${SYMBOL}{\"${quoted_name}\", R\"${delimiter}(")
string(APPEND header "${text}")
string(APPEND header ")${delimiter}\"};\n")

# Written through a temporary so that an unchanged description leaves the header's time alone.
file(WRITE "${OUTPUT}.tmp" "${header}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
