#pragma once
// Sees the application's quit (SIGTERM, the session's end, the tray's exit
// item) before the application closes its windows, so a window can tell the
// program's end from the user's close box.
#include <QObject>
#include <functional>

namespace volten::ui {

class QuitWatch : public QObject {
public:
    explicit QuitWatch(std::function<void()> onQuit, QObject* parent = nullptr);
    ~QuitWatch() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    std::function<void()> onQuit_;
};

}  // namespace volten::ui
