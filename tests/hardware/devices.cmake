# Tests of the device kinds: the rules in virtual time, and the Linux backend
# against umockdev testbeds.
volten_add_test(devices_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/DeviceKindsTest.cpp LIBS volten_devices volten_main
                LABELS hardware)
