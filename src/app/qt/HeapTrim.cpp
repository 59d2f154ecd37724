/*
 * Watches the application's events and, when a top-level window hides, posts one trim for the next
 * turn of the event loop.
 */
#include "app/qt/HeapTrim.h"

#include <QEvent>
#include <QWidget>

namespace volten {

bool TrimAfterWindows::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide && !pending_ && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
        // Several hides in one turn share a single posted trim.
        pending_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                pending_ = false;
                if (TrimMemory()) ++trims;
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace volten
