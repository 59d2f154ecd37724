#pragma once
// A program started by a test and stopped (SIGTERM, then SIGKILL, to its whole
// process group) at the end of scope.
#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace volten::test {

class Child {
public:
    // Its standard input and output on pipes to the test (Write, Output).
    struct Pipes {};

    // An env value that removes the variable instead.
    static inline const std::string kUnset{"\0unset", 6};

    // argv[0] is looked up on PATH; env entries are added to (or replace) the
    // test's own environment. Output goes to logFile when given, else nowhere.
    // passFd, when given, is handed to the program as its descriptor 3.
    explicit Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env = {},
                   const std::string& logFile = {}, int passFd = -1);
    Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env, Pipes);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t Pid() const { return pid_; }
    bool Running();  // not yet ended (reaps it when it has)
    // Waits for the end up to deadlineMs; answers the exit code, -1 if still running or killed.
    int Wait(int deadlineMs);
    void Stop();
    void Write(const std::string& text);
    // Everything read from its standard output so far (non-blocking).
    const std::string& Output();

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    int status_ = 0;
    int in_ = -1, out_ = -1;
    std::string output_;
};

// Runs a program to its end; its exit status, or -1 when it could not start.
// Its standard output is put in *out when given.
int RunProgram(const std::vector<std::string>& argv, std::string* out = nullptr,
               const std::map<std::string, std::string>& env = {});

}  // namespace volten::test
