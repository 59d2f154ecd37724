#pragma once
// TForm9, the countdown window, as a Qt dialog over the countdown logic; and the
// CountdownPrompt that shows one modally for each announcement.
#include <QDialog>
#include <memory>
#include <vector>

#include "core/Prompts.h"
#include "core/Timers.h"
#include "hardware/IdleTime.h"
#include "tasks/Countdown.h"

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace volten {

class TForm9 : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 392;
    static constexpr int kClientHeight = 176;
    // What a window frame with a caption takes from the outer height when the
    // window manager does not tell (or there is none).
    static constexpr int kNominalFrameHeight = 30;

    TForm9(TimerService& timers, IdleTime& idle, QWidget* parent = nullptr);
    ~TForm9() override;

    void Fill(const CountdownRequest& request);
    Countdown& Logic() { return *logic_; }

    QGroupBox* TntGroupBox1 = nullptr;
    QLabel* TntPanel1 = nullptr;
    QLabel* TntLabel2 = nullptr;
    QProgressBar* TntProgressBar1 = nullptr;
    QPushButton* TntBitBtn1 = nullptr;  // "取  消"
    QPushButton* TntBitBtn2 = nullptr;  // "立即执行"

public slots:
    // Esc must neither cancel nor go ahead: only the buttons, the close box,
    // the input watch and the countdown end the window.
    void reject() override {}

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void Refresh();
    void BringToFront();

    std::unique_ptr<Countdown> logic_;
};

// Shows a fresh TForm9 modally per request; the timers are the program's
// window timers, so every other timer keeps firing while it is open.
class QtCountdownPrompt : public CountdownPrompt {
public:
    QtCountdownPrompt(TimerService& timers, IdleTime& idle) : timers_(timers), idle_(idle) {}
    int RunCountdown(const CountdownRequest& request) override;
    void CancelCountdowns(const void* owner) override;

private:
    struct Open {
        const void* owner;
        TForm9* form;
    };
    TimerService& timers_;
    IdleTime& idle_;
    std::vector<Open> open_;  // the windows shown right now, outermost first
};

}  // namespace volten
