volten_add_test(task_file_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/TaskFileTest.cpp LIBS volten_tasks LABELS tasks)
volten_add_test(task_scheduler_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/TaskSchedulerTest.cpp
                LIBS volten_main volten_tasks LABELS tasks)
volten_add_test(shared_ticks_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/SharedTicksTest.cpp LIBS volten_qt LABELS tasks)
volten_add_test(reminder_form_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/ReminderFormTest.cpp
                LIBS volten_tasks_forms LABELS tasks gui)
volten_add_test(system_clock_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/SystemClockTest.cpp LIBS volten_core LABELS tasks)
