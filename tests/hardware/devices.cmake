# Tests of the device kinds: the rules in virtual time, and the Linux backend
# against umockdev testbeds.
volten_add_test(devices_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/DeviceKindsTest.cpp LIBS volten_devices volten_main
                LABELS hardware)

pkg_check_modules(UMOCKDEV REQUIRED IMPORTED_TARGET umockdev-1.0)
add_executable(udev_devices_tests ${CMAKE_CURRENT_LIST_DIR}/UdevDevicesTest.cpp)
target_link_libraries(udev_devices_tests PRIVATE volten_devices_linux volten_testsupport PkgConfig::UMOCKDEV
                      GTest::gtest)
gtest_discover_tests(udev_devices_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "hardware;umockdev")
