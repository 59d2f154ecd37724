/*
 * Shows the core's message boxes as QMessageBox dialogs with Chinese button texts. The style bits
 * choose the icon and the buttons, and the click is mapped back to a result code.
 */
#include "app/qt/QtPrompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

namespace volten {
namespace {

// The program speaks Chinese whatever the process locale: the toolkit's own
// button texts would follow no translation and read in English.
void SetButtonTexts(QMessageBox& box) {
    const struct {
        QMessageBox::StandardButton button;
        const char* text;
    } texts[] = {
        {QMessageBox::Ok, "确定"}, {QMessageBox::Yes, "是"}, {QMessageBox::No, "否"}, {QMessageBox::Cancel, "取消"}};
    // Only the buttons the box actually has are renamed.
    for (const auto& t : texts)
        if (QAbstractButton* b = box.button(t.button)) b->setText(QString::fromUtf8(t.text));
}

}  // namespace

int QtPrompts::MessageBox(const std::string& text, const std::string& caption, unsigned style) {
    QMessageBox box;
    box.setWindowTitle(QString::fromStdString(caption));
    box.setText(QString::fromStdString(text));
    // The icon is held in the 0xF0 bits of style and the buttons in the 0xF bits; an icon value
    // not listed here shows no icon.
    switch (style & 0xF0) {
        case mb::kIconError:
            box.setIcon(QMessageBox::Critical);
            break;
        case mb::kIconQuestion:
            box.setIcon(QMessageBox::Question);
            break;
        case mb::kIconWarning:
            box.setIcon(QMessageBox::Warning);
            break;
        case mb::kIconInformation:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            break;
    }
    const bool yesNo = (style & 0xF) == mb::kYesNo;
    if (yesNo)
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    else
        box.setStandardButtons(QMessageBox::Ok);
    SetButtonTexts(box);
    if (style & mb::kTopMost) box.setWindowFlag(Qt::WindowStaysOnTopHint);
    const int r = box.exec();
    // On a yes/no box, any result other than Yes counts as No; every other box reports OK however
    // it was closed.
    if (yesNo) return r == QMessageBox::Yes ? mb::kIdYes : mb::kIdNo;
    return mb::kIdOk;
}

void QtPrompts::ErrorBox(const std::string& text) {
    // The title is the application name, which main sets before any box can open.
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), QString::fromStdString(text),
                    QMessageBox::Ok);
    SetButtonTexts(box);
    box.exec();
}

}  // namespace volten
