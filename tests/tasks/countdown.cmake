volten_add_test(countdown_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/CountdownTest.cpp LIBS volten_countdown)
