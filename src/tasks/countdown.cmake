# The countdown window: its logic (plain C++, runs in virtual time) and its Qt form.
add_library(volten_countdown STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Countdown.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VirtualCountdown.cpp)
target_link_libraries(volten_countdown PUBLIC volten_core)

add_library(volten_countdown_forms STATIC ${CMAKE_CURRENT_LIST_DIR}/forms/CountdownForm.cpp)
set_target_properties(volten_countdown_forms PROPERTIES AUTOMOC ON)
target_link_libraries(volten_countdown_forms PUBLIC volten_countdown Qt6::Widgets)
