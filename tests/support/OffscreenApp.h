#pragma once
// The one QApplication of a test program, on Qt's offscreen platform; closing
// its last window does not end it.
#include <QApplication>

namespace volten::test {

inline QApplication& OffscreenApp() {
    static int argc = 1;
    static char name[] = "volten_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* a = new QApplication(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        return a;
    }();
    return *app;
}

}  // namespace volten::test
