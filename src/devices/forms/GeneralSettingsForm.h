#pragma once
// TForm2, the general settings dialog "常规设置": the component names beside
// their power ratings, the price, the autorun and no-splash options and the
// device boxes. A thin face over GeneralSettings.
#include <QDialog>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <array>
#include <functional>
#include <string>

#include "config/Locale.h"
#include "devices/GeneralSettings.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace volten {

// A rating box: 1 ... 200; a number typed outside the range is clamped when
// read, other text reads as 1.
class RatingSpinBox : public QSpinBox {
public:
    explicit RatingSpinBox(QWidget* parent = nullptr);

protected:
    QValidator::State validate(QString& text, int& pos) const override;
    int valueFromText(const QString& text) const override;
    void fixup(QString& text) const override;
};

// The price box: 0.01 ... 10 by 0.01, its text in the injected conventions.
class PriceSpinBox : public QDoubleSpinBox {
public:
    PriceSpinBox(const LocaleConventions& locale, QWidget* parent = nullptr);

protected:
    QValidator::State validate(QString& text, int& pos) const override;
    double valueFromText(const QString& text) const override;
    QString textFromValue(double value) const override;

private:
    const LocaleConventions& locale_;
};

class TForm2 : public QDialog {
public:
    // rules has run its FormCreate; showError shows an error a handler met.
    TForm2(GeneralSettings& rules, const LocaleConventions& locale, std::function<void(const std::string&)> showError,
           QWidget* owner = nullptr);

    QLabel* TntLabel1;  // 通过设置硬件设备的功率，…
    QCheckBox *chbAutoRun, *chbNoSplash;
    PriceSpinBox* FlatSpinEditFloat1;
    QLabel *lblCPU, *lblMainboard, *lblMonitor, *lblDisplay, *lblDiskDrive, *lblCDROMDrive;
    RatingSpinBox *SpinEditCPU, *SpinEditMainBoard, *SpinEditMonitor, *SpinEditVedioAdapter, *SpinEditHardDisk,
        *SpinEditSoundAdapter, *SpinEditOthers;
    QLabel* lblPower;
    QCheckBox *chbFloppy, *chbCDROM, *chbModem, *chbInfrared, *chbPCMCIA, *chbBluetooth;
    QPushButton* TntButton1;  // 确定

    void TntButton1Click();

private:
    void Guard(const std::function<void()>& handler);

    GeneralSettings& rules_;
    std::function<void(const std::string&)> showError_;
    std::array<QCheckBox*, kDeviceKindCount> deviceBoxes_{};
    std::array<RatingSpinBox*, GeneralSettings::kRatingCount> ratingBoxes_{};
};

// The "常规设置" entry: a fresh TForm2 over owner, shown modally and freed; the
// ratings and the price are stored however it closes, the program's quit
// included. An error of the creation is shown and the dialog opens all the
// same; an error of the store is thrown after the window has gone.
void ShowGeneralSettings(QWidget* owner, GeneralSettingsPorts ports, const LocaleConventions& locale,
                         const std::function<void(const std::string&)>& showError);

}  // namespace volten
