# Configures, builds and runs a consumer project from nothing, as its user
# would: a new build directory, then the host run in a new directory.
#
#   cmake -DSOURCE=... -DBINARY=... -DGENERATOR=... -DCONFIG=... -DEXPECTED=... [-DOPTIONS=a;b] -P consumer.cmake
cmake_minimum_required(VERSION 3.16)

file(REMOVE_RECURSE ${BINARY})
macro(step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed")
  endif()
endmacro()
step(configure ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -G ${GENERATOR} -DCMAKE_BUILD_TYPE=${CONFIG} ${OPTIONS})
cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
step(build ${CMAKE_COMMAND} --build ${BINARY} --config ${CONFIG} --parallel ${cores})
file(GLOB_RECURSE host LIST_DIRECTORIES false ${BINARY}/host ${BINARY}/host.exe)
if(NOT host)
  message(FATAL_ERROR "the build made no host program")
endif()
list(GET host 0 host)
file(MAKE_DIRECTORY ${BINARY}/run)
step(run ${CMAKE_COMMAND} -E chdir ${BINARY}/run ${host} ${EXPECTED})
