# Background tasks with a continuation on the UI thread, the hand-over to the UI thread and
# the orderly end of the program (korvel_platform_async).
korvel_library(korvel_platform_async
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/beklesinu.h ${CMAKE_CURRENT_LIST_DIR}/beklesinu.cpp
  LIBS Qt6::Core Qt6::Concurrent)
