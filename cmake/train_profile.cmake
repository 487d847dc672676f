# Runs the instrumented engine's "bench" (one thread, fixed positions) to
# record the branch and call counts the Release engine is then compiled
# with. It trains again only when the instrumented engine is newer than the
# last training, and starts from an empty profile each time (the counts of
# runs add up otherwise). The engine runs in a scratch directory for its log
# and history files.
#   cmake -DENGINE=<instrumented bramik> -DPROFILE=<profile directory>
#         -DWORK=<scratch directory> -P train_profile.cmake
foreach(var ENGINE PROFILE WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "train_profile.cmake needs -D${var}=...")
  endif()
endforeach()

set(stamp ${PROFILE}/trained.stamp)
if(EXISTS ${stamp} AND NOT ${ENGINE} IS_NEWER_THAN ${stamp})
  return()
endif()

file(REMOVE_RECURSE ${PROFILE} ${WORK})
file(MAKE_DIRECTORY ${PROFILE} ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/engine_env.cmake)
execute_process(COMMAND ${ENGINE} bench quit
  WORKING_DIRECTORY ${WORK} INPUT_FILE /dev/null
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
file(GLOB_RECURSE counts ${PROFILE}/*.gcda)
if(NOT rc EQUAL 0 OR NOT out MATCHES "Total nodes: ([0-9]+)" OR NOT counts)
  message(FATAL_ERROR "the training run of ${ENGINE} failed (exit ${rc}):\n${out}${err}")
endif()
file(REMOVE_RECURSE ${WORK})
file(TOUCH ${stamp})
message(STATUS "profile trained on a bench of ${CMAKE_MATCH_1} nodes")
