#pragma once
// TForm3, the brightness dialog: a track bar whose every change is on the
// screen at once, "默认" for the neutral level and "确定". The level in force
// when the dialog closes is stored, however it closes.
#include <QDialog>

#include "config/IniFile.h"
#include "hardware/Gamma.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;

namespace volten {

class TForm3 : public QDialog {
public:
    // gamma carries the level to the screen; settings receives it when the dialog closes.
    TForm3(Gamma& gamma, IniFile& settings, QWidget* parent = nullptr);

    // Runs the dialog modally until it closes, or until the program's event
    // loop ends under it; then stores the level (FormClose) and answers it.
    int ShowModal();

    // Handlers.
    void FormCreate();          // the track bar at the screen's level, or the stored one when unreadable
    void TntTrackBar1Change();  // the position on the screen and in the tool tip
    void TntBitBtn12Click();    // "默认"
    void TntButton1Click();     // "确定"
    void FormClose();           // [Monitor] Brightness := the position

    QLabel* TntLabel1;
    QGroupBox* TntGroupBox1;
    QSlider* TntTrackBar1;
    QPushButton* TntBitBtn12;
    QPushButton* TntButton1;

private:
    Gamma& gamma_;
    IniFile& settings_;
};

// The dialog font by the user's locale: "宋体" for Chinese (PRC), else Tahoma 8 points.
QFont BrightnessFormFont(const QLocale& locale);

}  // namespace volten
