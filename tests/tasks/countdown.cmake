volten_add_test(countdown_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/CountdownTest.cpp LIBS volten_countdown)
volten_add_test(countdown_form_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/CountdownFormTest.cpp
  LIBS volten_countdown_forms volten_qt LABELS display)
