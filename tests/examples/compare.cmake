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
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${DIR}/${name} ${EXPECTED}/${name} RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${DIR}/${name} differs from ${EXPECTED}/${name}")
  endif()
  message(STATUS "${name}: as ${EXPECTED}/${name}")
endforeach()
