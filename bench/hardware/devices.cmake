# devices_bench: one scan of the device kinds, on this machine and on a testbed.
pkg_check_modules(UMOCKDEV REQUIRED IMPORTED_TARGET umockdev-1.0)
add_executable(devices_bench ${CMAKE_CURRENT_LIST_DIR}/DevicesBench.cpp)
target_link_libraries(devices_bench PRIVATE volten_devices_linux PkgConfig::UMOCKDEV benchmark::benchmark)
target_include_directories(devices_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# scripts/bench.sh runs build-bench/bench/*_bench.
set_target_properties(devices_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
