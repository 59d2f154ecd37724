#pragma once
// A program started by a test and stopped (SIGTERM, then SIGKILL) at the end of scope.
#include <sys/types.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace volten::test {

class Child {
public:
    // argv[0] is looked up on PATH; env entries are added to (or replace) the
    // test's own environment. Output goes to logFile when given, else nowhere.
    // passFd, when given, is handed to the program as its descriptor 3.
    explicit Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env = {},
                   const std::string& logFile = {}, int passFd = -1);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t Pid() const { return pid_; }
    bool Running();  // not yet ended (reaps it when it has)
    void Stop();

private:
    pid_t pid_ = -1;
};

// Runs a program to its end; its exit status, or -1 when it could not start.
// Its standard output is put in *out when given.
int RunProgram(const std::vector<std::string>& argv, std::string* out = nullptr,
               const std::map<std::string, std::string>& env = {});

// A test's own virtual X server (Xvfb on a display number it picks itself).
class Xvfb {
public:
    Xvfb();
    const std::string& DisplayName() const { return display_; }  // ":N"

private:
    std::string display_;
    std::unique_ptr<Child> server_;
};

}  // namespace volten::test
