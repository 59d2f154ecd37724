/*
 * Filters the application's events for its Quit event and calls a callback on it, from
 * construction until destruction.
 */
#include "ui/QuitWatch.h"

#include <QCoreApplication>
#include <QEvent>

namespace volten::ui {

QuitWatch::QuitWatch(std::function<void()> onQuit, QObject* parent) : QObject(parent), onQuit_(std::move(onQuit)) {
    QCoreApplication::instance()->installEventFilter(this);
}

QuitWatch::~QuitWatch() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool QuitWatch::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::Quit && watched == QCoreApplication::instance() && onQuit_) onQuit_();
    // False lets the quit go on as usual.
    return false;
}

}  // namespace volten::ui
