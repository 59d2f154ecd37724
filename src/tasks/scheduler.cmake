# The task file, the due test and the scheduler (plain C++), and the reminder window.
add_library(volten_tasks STATIC
  ${CMAKE_CURRENT_LIST_DIR}/TaskFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaskScheduler.cpp)
target_link_libraries(volten_tasks PUBLIC volten_config volten_core)

add_library(volten_tasks_forms STATIC ${CMAKE_CURRENT_LIST_DIR}/forms/ReminderForm.cpp)
target_link_libraries(volten_tasks_forms PUBLIC volten_tasks Qt6::Widgets)
