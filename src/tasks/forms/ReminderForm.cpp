/*
 * Builds and shows the reminder dialog for a text task: a fixed-size, always-on-top dialog with a
 * time caption, a kind caption, a read-only memo in a group box and a default OK button that
 * closes it. The constructor lays out the widgets and centres the dialog on the primary screen.
 * Show then fills the time label and the memo from a ReminderWindow value. QtReminderPrompt ties
 * these together: it builds a form on the stack, fills it and runs it modally through
 * ui::RunModal, so the form is freed when that call returns.
 */
#include "tasks/forms/ReminderForm.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/Modal.h"

namespace volten {

TForm7::TForm7(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromUtf8(ReminderWindow::kTitle));
    // Fixed single border with the system menu only, above other windows.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    // Sized before the centring below, which uses rect() and so centres the 372 by 236 box.
    setFixedSize(372, 236);

    TntLabel1 = new QLabel(QString::fromUtf8(ReminderWindow::kTimeCaption), this);
    TntLabel1->setGeometry(16, 12, 340, 20);
    // Texts from the task file are shown as they are, never as markup.
    TntLabel1->setTextFormat(Qt::PlainText);
    TntLabel5 = new QLabel(QString::fromUtf8(ReminderWindow::kKind), this);
    TntLabel5->setGeometry(16, 36, 340, 20);
    TntLabel5->setTextFormat(Qt::PlainText);

    TntGroupBox1 = new QGroupBox(QString::fromUtf8(ReminderWindow::kContentCaption), this);
    TntGroupBox1->setGeometry(12, 62, 348, 126);
    TntMemo1 = new QPlainTextEdit(TntGroupBox1);
    TntMemo1->setReadOnly(true);
    // Button-face background, as a read-only memo shows it.
    QPalette pal = TntMemo1->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    TntMemo1->setPalette(pal);
    auto* layout = new QVBoxLayout(TntGroupBox1);
    layout->setContentsMargins(8, 4, 8, 8);
    layout->addWidget(TntMemo1);

    TntBitBtn1 = new QPushButton(QString::fromUtf8(ReminderWindow::kOk), this);
    TntBitBtn1->setGeometry(146, 198, 80, 28);
    // Default, so Enter closes the reminder through the same click handler.
    TntBitBtn1->setDefault(true);
    connect(TntBitBtn1, &QPushButton::clicked, this, [this] { TntBitBtn1Click(); });

    // With no primary screen the dialog keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->geometry().center() - rect().center());
    }
}

void TForm7::TntBitBtn1Click() {
    close();
}

void TForm7::Show(const ReminderWindow& window) {
    // Replaces the time caption the constructor set; the kind caption keeps its constructor text.
    TntLabel1->setText(QString::fromStdString(window.TntLabel1));
    TntMemo1->setPlainText(QString::fromStdString(window.TntMemo1));
}

void QtReminderPrompt::ShowReminder(const std::string& taskTimeText, const std::string& content) {
    TForm7 form;
    // The braces fill ReminderWindow's members in their declared order.
    form.Show({taskTimeText, content});
    ui::RunModal(form);
}

}  // namespace volten
