#include "app/qt/QtPrompts.h"

#include <QApplication>
#include <QMessageBox>

namespace volten {

int QtPrompts::MessageBox(const std::string& text, const std::string& caption, unsigned style) {
    QMessageBox box;
    box.setWindowTitle(QString::fromStdString(caption));
    box.setText(QString::fromStdString(text));
    switch (style & 0xF0) {
        case mb::kIconError: box.setIcon(QMessageBox::Critical); break;
        case mb::kIconQuestion: box.setIcon(QMessageBox::Question); break;
        case mb::kIconWarning: box.setIcon(QMessageBox::Warning); break;
        case mb::kIconInformation: box.setIcon(QMessageBox::Information); break;
        default: break;
    }
    const bool yesNo = (style & 0xF) == mb::kYesNo;
    if (yesNo) box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    else box.setStandardButtons(QMessageBox::Ok);
    if (style & mb::kTopMost) box.setWindowFlag(Qt::WindowStaysOnTopHint);
    const int r = box.exec();
    if (yesNo) return r == QMessageBox::Yes ? mb::kIdYes : mb::kIdNo;
    return mb::kIdOk;
}

void QtPrompts::ErrorBox(const std::string& text) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), QString::fromStdString(text),
                    QMessageBox::Ok);
    box.exec();
}

}  // namespace volten
