#pragma once
// Starting the program with the user's session.
namespace volten {

class Autorun {
public:
    virtual ~Autorun() = default;
    // Whether the program starts with the session; false when that can't be read.
    virtual bool IsAutorunOn() = 0;
    // On: the program's running executable starts with the session (written
    // again, with the current path, when it is already on). Off: it no longer
    // does. Failures are silent.
    virtual void SetAutorun(bool on) = 0;
};

}  // namespace volten
