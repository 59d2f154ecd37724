#include "app/qt/HeapTrim.h"

#include <malloc.h>

#include <QEvent>
#include <QWidget>

namespace volten {

bool TrimHeap(std::size_t minFree) {
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    // fordblks: free bytes in the main arena's chunks and the other arenas'.
    if (info.fordblks < minFree) return false;
    return malloc_trim(0) != 0;
#else
    (void)minFree;
    return false;
#endif
}

bool TrimAfterWindows::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide && !pending_ && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
        pending_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                pending_ = false;
                if (TrimHeap()) ++trims;
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace volten
