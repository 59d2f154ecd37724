#pragma once
// The trim after each window of the Qt build closes (core/MemoryTrim.h says
// when the program trims, and how).
#include <QObject>

#include "core/MemoryTrim.h"

namespace volten {

// Trims once after each top-level window of the application hides (a dialog,
// a message box, the main window, the splash), on the next turn of the event
// loop, so the window's own clean-up has run. Install it on the application.
class TrimAfterWindows : public QObject {
public:
    using QObject::QObject;
    int trims = 0;  // how many trims freed something

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool pending_ = false;
};

}  // namespace volten
