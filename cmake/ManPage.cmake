# cmake -DPROGRAM=FILE -DNAME=NAME -DSECTION=N -DSUMMARY=TEXT -DDESCRIPTION=TEXT
#       -DVERSION=V -DHELP_ARGS=ARG -DOUT=FILE.N.gz -P ManPage.cmake
# Writes a gzip-compressed man page whose OPTIONS section is the program's own --help text,
# so the page and the program cannot drift apart.
foreach(_var PROGRAM NAME SECTION SUMMARY DESCRIPTION VERSION OUT)
  if(NOT DEFINED ${_var})
    message(FATAL_ERROR "ManPage.cmake needs -D${_var}=...")
  endif()
endforeach()
if(NOT DEFINED HELP_ARGS)
  set(HELP_ARGS --help)
endif()

execute_process(COMMAND ${PROGRAM} ${HELP_ARGS}
  OUTPUT_VARIABLE _out ERROR_VARIABLE _err RESULT_VARIABLE _rc)
set(_help "${_out}${_err}")
if(_help STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} ${HELP_ARGS} printed nothing (exit ${_rc})")
endif()

# roff: a backslash is \e, a minus is \-, and a line may not start with a control character.
function(_roff_escape text outvar)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${outvar} "${text}" PARENT_SCOPE)
endfunction()

_roff_escape("${_help}" _help)
_roff_escape("${SUMMARY}" _summary)
_roff_escape("${DESCRIPTION}" _description)
string(TOUPPER "${NAME}" _title)
string(REPLACE "-" "\\-" _name "${NAME}")
string(TIMESTAMP _date "%Y-%m-%d" UTC)
# SEE_ALSO: "page(N),page(N)".
set(_see "")
if(DEFINED SEE_ALSO AND NOT SEE_ALSO STREQUAL "")
  string(REPLACE "," ";" _refs "${SEE_ALSO}")
  set(_see ".SH \"SEE ALSO\"\n")
  list(LENGTH _refs _count)
  set(_i 0)
  foreach(_ref IN LISTS _refs)
    math(EXPR _i "${_i} + 1")
    string(REGEX REPLACE "^([^(]+)\\(([0-9])\\)$" "\\1;\\2" _parts "${_ref}")
    list(GET _parts 0 _page_name)
    list(GET _parts 1 _page_section)
    string(REPLACE "-" "\\-" _page_name "${_page_name}")
    set(_sep "")
    if(_i LESS _count)
      set(_sep ",")
    endif()
    string(APPEND _see ".BR ${_page_name} (${_page_section})${_sep}\n")
  endforeach()
endif()

get_filename_component(_page "${OUT}" NAME)
string(REGEX REPLACE "\\.gz$" "" _page "${_page}")
get_filename_component(_dir "${OUT}" DIRECTORY)
set(_plain "${_dir}/${_page}")
file(WRITE "${_plain}"
".TH ${_title} ${SECTION} \"${_date}\" \"Tesmaru ${VERSION}\"
.SH NAME
${_name} \\- ${_summary}
.SH DESCRIPTION
${_description}
.SH OPTIONS
.nf
${_help}.fi
${_see}")
execute_process(COMMAND gzip -9nf "${_plain}" RESULT_VARIABLE _gz)
if(NOT _gz EQUAL 0)
  message(FATAL_ERROR "gzip failed on ${_plain}")
endif()
