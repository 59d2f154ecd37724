#pragma once
// The process's environment and the C library's calendar, the same on every
// platform (POSIX setenv and localtime_r; the Windows runtime's _putenv_s,
// which its time zone code reads, and localtime_s).
#include <cstdlib>
#include <ctime>
#include <string>

namespace volten::test {

inline void SetEnv(const std::string& name, const std::string& value) {
#ifdef _WIN32
    _putenv_s(name.c_str(), value.c_str());
#else
    setenv(name.c_str(), value.c_str(), 1);
#endif
}

inline void UnsetEnv(const std::string& name) {
#ifdef _WIN32
    _putenv_s(name.c_str(), "");  // an empty value removes it
#else
    unsetenv(name.c_str());
#endif
}

inline std::tm LocalTm(std::time_t t) {
    std::tm fields{};
#ifdef _WIN32
    localtime_s(&fields, &t);
#else
    localtime_r(&t, &fields);
#endif
    return fields;
}

inline std::tm UtcTm(std::time_t t) {
    std::tm fields{};
#ifdef _WIN32
    gmtime_s(&fields, &t);
#else
    gmtime_r(&t, &fields);
#endif
    return fields;
}

}  // namespace volten::test
