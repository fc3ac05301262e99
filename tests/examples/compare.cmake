# Runs an example in a directory of its own and compares every RTF document
# it writes, whole, with the reference of the same name in EXPECTED:
#
#   cmake -DPROGRAM=path [-DARGS=a;b] -DDIR=work -DEXPECTED=dir -P compare.cmake
#
# The example must print one line "wrote NAME.rtf" (or "wrote A.rtf and
# B.rtf") and nothing else. With VANDRIX_WRITE_EXPECTED=1 in the environment
# the documents are copied over their references instead.
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
execute_process(COMMAND ${PROGRAM} ${ARGS} WORKING_DIRECTORY ${DIR}
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0 OR NOT err STREQUAL "" OR NOT out MATCHES "^wrote [^\n]*\\.rtf\n$")
  message(FATAL_ERROR "${PROGRAM} ${ARGS}: exit ${code}\nstdout: ${out}\nstderr: ${err}")
endif()
file(GLOB written RELATIVE ${DIR} ${DIR}/*.rtf)
if(written STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} wrote no RTF document")
endif()
foreach(name ${written})
  if(DEFINED ENV{VANDRIX_WRITE_EXPECTED})
    file(COPY ${DIR}/${name} DESTINATION ${EXPECTED})
    continue()
  endif()
  if(NOT EXISTS ${EXPECTED}/${name})
    message(FATAL_ERROR "${name}: no reference ${EXPECTED}/${name}")
  endif()
  # A document with properties holds the moment it was made ({\creatim ...}),
  # which is the one part that differs from run to run: both are compared
  # with it taken out.
  file(READ ${DIR}/${name} actual HEX)
  file(READ ${EXPECTED}/${name} reference HEX)
  set(made "5c6372656174696d(5c([67][0-9a-f])+(3[0-9])+)+")  # \creatim\yrN\moN...
  string(REGEX REPLACE "${made}" "" actual "${actual}")
  string(REGEX REPLACE "${made}" "" reference "${reference}")
  if(NOT actual STREQUAL reference)
    message(FATAL_ERROR "${DIR}/${name} differs from ${EXPECTED}/${name}")
  endif()
  message(STATUS "${name}: as ${EXPECTED}/${name}")
endforeach()
