#pragma once
// TForm3, the brightness dialog: a thin window over BrightnessDialog. It shows
// the rules' track bar position and tool tip, passes the user's moves and
// clicks to them and stores through them however it closes.
#include <QDialog>
#include <memory>

#include "config/IniFile.h"
#include "hardware/Gamma.h"
#include "screen/BrightnessDialog.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;

namespace volten {

class TForm3 : public QDialog {
public:
    // The rules' values fill the controls at once (FormCreate).
    explicit TForm3(BrightnessDialogPorts ports, QWidget* parent = nullptr);
    ~TForm3() override;

    BrightnessDialog& Rules() { return *rules_; }

    // Runs the dialog modally until it closes, or until the program's event
    // loop ends under it; then stores the level (FormClose) and answers it.
    int ShowModal();

    QLabel* TntLabel1;
    QGroupBox* TntGroupBox1;
    QSlider* TntTrackBar1;
    QPushButton* TntBitBtn12;
    QPushButton* TntButton1;
    // The rules' note that nothing can dim this screen; hidden when it can.
    QLabel* lblCannotDim;

private:
    void Refresh();

    std::unique_ptr<BrightnessDialog> rules_;
};

// The "屏幕省电" entry: a fresh TForm3 over owner, shown modally; answers the
// level it stored.
int RunBrightnessDialog(QWidget* owner, BrightnessDialogPorts ports);

// The dialog font by the user's locale: "宋体" for Chinese (PRC), else Tahoma 8 points.
QFont BrightnessFormFont(const QLocale& locale);

}  // namespace volten
