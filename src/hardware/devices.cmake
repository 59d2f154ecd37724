# The device kinds: their rules and state, and the Linux device backend.
pkg_check_modules(LIBUDEV REQUIRED IMPORTED_TARGET libudev)

add_library(volten_devices STATIC ${CMAKE_CURRENT_LIST_DIR}/DeviceKinds.cpp)
target_link_libraries(volten_devices PUBLIC volten_power volten_core)

add_library(volten_devices_linux STATIC ${CMAKE_CURRENT_LIST_DIR}/linux/UdevDevices.cpp)
target_link_libraries(volten_devices_linux PUBLIC volten_devices PRIVATE PkgConfig::LIBUDEV)
