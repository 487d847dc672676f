# Builds the opening book that `make run` plays with: the engine's own
# "book create" over the whole game collection. It runs in a scratch
# directory, since the engine leaves its log and history files where it runs,
# and the book is moved into place only once it is complete.
#   cmake -DENGINE=<bramik> -DGAMES=<directory of .pgn files> -DWORK=<scratch directory>
#         -DBOOK=<path of book.bin> -P make_book.cmake
foreach(var ENGINE GAMES WORK BOOK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "make_book.cmake needs -D${var}=...")
  endif()
endforeach()

file(GLOB games ${GAMES}/*.pgn)
list(SORT games)
if(NOT games)
  message(FATAL_ERROR "no games (*.pgn) in ${GAMES}")
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -E cat ${games} OUTPUT_FILE ${WORK}/games.pgn
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot join the games of ${GAMES} into ${WORK}/games.pgn")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/engine_env.cmake)
execute_process(COMMAND ${ENGINE} "book create games.pgn 60" quit
  WORKING_DIRECTORY ${WORK} INPUT_FILE /dev/null
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
# An index of 32768 entries, at least one cluster, the version stamp.
set(size 0)
if(EXISTS ${WORK}/book.bin)
  file(SIZE ${WORK}/book.bin size)
endif()
if(NOT rc EQUAL 0 OR size LESS 131080 OR NOT out MATCHES "book contains ([0-9]+) unique positions")
  message(FATAL_ERROR "book create failed (exit ${rc}, book.bin of ${size} bytes):\n${out}${err}")
endif()
set(positions ${CMAKE_MATCH_1})
string(REGEX MATCH "parsed [0-9]+ moves \\(([0-9]+) games\\)" parsed "${out}")
get_filename_component(dir ${BOOK} DIRECTORY)
file(MAKE_DIRECTORY ${dir})
file(RENAME ${WORK}/book.bin ${BOOK})
file(REMOVE_RECURSE ${WORK})
message(STATUS "${BOOK}: ${positions} positions from ${CMAKE_MATCH_1} games")
