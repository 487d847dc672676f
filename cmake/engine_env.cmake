# Included by the build's scripts that run the engine: its settings from the
# environment would point its files elsewhere, so they are cleared for the run.
foreach(var BRAMIK_BOOK_PATH BRAMIK_LOG_PATH BRAMIK_TB_PATH BRAMIK_RC_PATH BRAMIK_XBOARD)
  unset(ENV{${var}})
endforeach()
