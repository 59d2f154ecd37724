#include "leave/forms/EnergyPlanForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextDocument>
#include <exception>

#include "hardware/ShutdownModes.h"
#include "ui/Font.h"
#include "ui/Modal.h"
#include "ui/Text.h"

namespace volten {
namespace {

using ui::Q;

// A control a person reads or clicks: its name for the program and for
// assistive tools (and the tests).
template <class W>
W* Named(W* w, const char* objectName, const QString& accessibleName) {
    w->setObjectName(objectName);
    w->setAccessibleName(accessibleName);
    return w;
}

const char* const kPlanItems[] = {"高 -- 高效节能方案", "中 -- 中等节能方案", "低 -- 较低节能方案",
                                  "自 -- 用户自定义方案"};

struct BoxInfo {
    PlanDialogBox box;
    const char* name;
    const char* caption;
};
const BoxInfo kBoxes[] = {
    {chbCloseMonitor, "chbCloseMonitor", "关闭电脑显示器进行节能(推荐)"},
    {chbCloseCDROM, "chbCloseCDROM", "禁用光盘驱动器进行节能"},
    {chbCloseFloppy, "chbCloseFloppy", "禁用软驱动器进行节能"},
    {chbCloseModem, "chbCloseModem", "禁用调制解调器进行节能"},
    {chbClosePCMCIA, "chbClosePCMCIA", "禁用PCMCIA卡进行节能"},
    {chbCloseInfrared, "chbCloseInfrared", "关闭红外线设备进行节能"},
    {chbCloseBluetooth, "chbCloseBluetooth", "关闭蓝牙设备进行节能"},
    {chbNoSound, "chbNoSound", "计算机自动静音进行节能"},
    {chRestoreLeave, "chRestoreLeave", "恢复时自动还原设备到离开前状态"},
    {chbLockSystem, "chbLockSystem", "恢复时使用密码保护"},
};

struct ModeInfo {
    const char* name;
    const char* caption;
    const char* hint;
};
const ModeInfo kModes[] = {
    {"rbStandby", "计算机进入待机状态",
     "待机是一种省电模式，系统将机器的硬盘、显示器等外部设备停止工作，而CPU、内存仍然工作，等待用户随时唤醒。"},
    {"rbSleep", "计算机进入休眠状态",
     "休眠是一种十分省电又省设备的模式，它将内存中的数据保存于硬盘中，并使计算机停止工作，当再次使用时只需按开关机"
     "键，机器将会快速恢复到您的执行休眠时的状态。因此休眠不会造成用户数据丢失。"},
    {"rbSafeClose", "安全关闭计算机",
     "如果当前用户没有尚未保存的数据，则软件正常关闭计算机；若用户有未保存的数据，关机操作将中止执行，因此安全关机一"
     "般也不会造成数据丢失。"},
    {"rbForceColse", "强制关闭计算机", "无论用户当前有无未保存的数据，软件都会强制关机，因此有可能会造成数据丢失。"},
};

// A spin box's text as a whole number; 0 when it is not one.
int TypedValue(const QSpinBox* spin) {
    bool ok = false;
    const int v = spin->cleanText().toInt(&ok);
    return ok ? v : 0;
}

// Milliseconds a mode's hint stays up.
constexpr int kHintDisplayMs = 60000;

}  // namespace

TForm4::TForm4(EnergyPlanPorts ports, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      prompts_(ports.prompts),
      rules_(std::make_unique<EnergyPlanDialog>(ports.leave, ports.settings, ports.devices, ports.power)) {
    setObjectName("TForm4");
    setWindowTitle(Q("节能方案设置"));
    setModal(true);
    setFixedSize(kClientWidth, kClientHeight);
    setFont(ui::WindowFont(QLocale::system()));

    // A label reads by its whole text: a screen reader says the name, nothing else.
    const QString intro =
        Q("设置软件的节能方案，通过设定在计算机空闲时关闭某些硬件直至关机，延长这些硬件和计算"
          "机的使用寿命，同时达到节省电能的目的。");
    TntLabel1 = Named(new QLabel(intro, this), "TntLabel1", intro);
    TntLabel1->setWordWrap(true);
    TntLabel1->setGeometry(14, 10, 454, 34);

    TntLabel7 = Named(new QLabel(Q("节能方案选择："), this), "TntLabel7", Q("节能方案选择："));
    TntLabel7->setGeometry(14, 54, 100, 22);
    TntComboBox1 = Named(new QComboBox(this), "TntComboBox1", Q("节能方案选择："));
    for (const char* item : kPlanItems) TntComboBox1->addItem(Q(item));
    TntComboBox1->setGeometry(114, 53, 200, 24);
    TntLabel7->setBuddy(TntComboBox1);

    // The spin boxes sit in the gap the full-width spaces leave in their labels.
    const auto spinInLabel = [this](QLabel*& label, const char* labelName, const char* text, QSpinBox*& spin,
                                    const char* spinName, const char* spinAccessible, int y) {
        label = Named(new QLabel(Q(text), this), labelName, Q(text));
        label->setGeometry(14, y, 460, 24);
        spin = Named(new QSpinBox(this), spinName, Q(spinAccessible));
        spin->setRange(EnergyPlanDialog::kSpinMin, EnergyPlanDialog::kSpinMax);
        // Text that is no number counts as 0; a value out of range comes back into it.
        spin->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
        const QFontMetrics fm(font());
        const int gapX = fm.horizontalAdvance(Q("若"));
        const int gapW = fm.horizontalAdvance(Q("　　　　　"));
        spin->setGeometry(14 + gapX + 2, y, gapW - 4, 24);
    };
    spinInLabel(TntLabel2, "TntLabel2", "若　　　　　分钟内键盘鼠标无动作则自动换到离开状态（设置为0则无效）",
                SpinEdit1, "SpinEdit1", "进入离开状态前的空闲分钟数", 88);

    TntGroupBox1 = Named(new QGroupBox(Q("离开时执行："), this), "TntGroupBox1", Q("离开时执行："));
    TntGroupBox1->setGeometry(14, 120, 454, 146);
    for (int i = 0; i < kPlanDialogBoxCount; ++i) {
        const BoxInfo& b = kBoxes[i];
        QCheckBox* box = Named(new QCheckBox(Q(b.caption), TntGroupBox1), b.name, Q(b.caption));
        box->setGeometry(i % 2 == 0 ? 14 : 234, 22 + (i / 2) * 24, 214, 22);
        boxes[b.box] = box;
    }

    spinInLabel(TntLabel3, "TntLabel3", "若　　　　　分钟内键盘鼠标无动作则自动待机、休眠、关机（设置为0则无效）",
                SpinEdit2, "SpinEdit2", "自动待机、休眠、关机前的空闲分钟数", 278);

    TntGroupBox2 = Named(new QGroupBox(Q("自动待机、休眠、关机："), this), "TntGroupBox2", Q("自动待机、休眠、关机："));
    TntGroupBox2->setGeometry(14, 310, 454, 72);
    QRadioButton** radios[] = {&rbStandby, &rbSleep, &rbSafeClose, &rbForceColse};
    for (int m = 0; m < 4; ++m) {
        QRadioButton* rb =
            Named(new QRadioButton(Q(kModes[m].caption), TntGroupBox2), kModes[m].name, Q(kModes[m].caption));
        rb->setGeometry(m % 2 == 0 ? 14 : 234, 22 + (m / 2) * 24, 214, 22);
        rb->setToolTip(Q(kModes[m].hint));
        rb->setToolTipDuration(kHintDisplayMs);
        *radios[m] = rb;
    }

    const QString exclusions = Q("运行下列程序时不进入离开状态：（如:wmplayer.exe;realplay.exe，以“;”隔开）");
    TntLabel4 = Named(new QLabel(exclusions, this), "TntLabel4", exclusions);
    TntLabel4->setGeometry(14, 390, 454, 20);
    TntEdit1 = Named(new QLineEdit(this), "TntEdit1", Q("运行时不进入离开状态的程序"));
    TntEdit1->setGeometry(14, 412, 366, 24);
    TntLabel4->setBuddy(TntEdit1);
    TntButton1 = Named(new QPushButton(Q("浏览..."), this), "TntButton1", Q("浏览..."));
    TntButton1->setGeometry(388, 411, 80, 26);

    btnOK = Named(new QPushButton(Q("确定"), this), "btnOK", Q("确定"));
    btnOK->setGeometry(201, 440, 80, 26);
    btnOK->setDefault(true);

    // The user's changes go to the rules; the rules' values come back in Refresh.
    EnergyPlanDialog& r = *rules_;
    // A spin box's value is its text as a whole number, as it is typed: its
    // editor tells of every text, also one that is no number yet.
    connect(SpinEdit1->findChild<QLineEdit*>(), &QLineEdit::textChanged, this, [this, &r] {
        if (!refreshing_) r.SetSpinEdit1(TypedValue(SpinEdit1));
    });
    connect(SpinEdit2->findChild<QLineEdit*>(), &QLineEdit::textChanged, this, [this, &r] {
        if (!refreshing_) r.SetSpinEdit2(TypedValue(SpinEdit2));
    });
    for (int i = 0; i < kPlanDialogBoxCount; ++i) {
        connect(boxes[i], &QCheckBox::clicked, this,
                [&r, i](bool ticked) { r.SetBox(static_cast<PlanDialogBox>(i), ticked); });
    }
    for (int m = 0; m < 4; ++m) {
        connect(*radios[m], &QRadioButton::clicked, this, [&r, m] { r.CheckMode(m); });
    }
    connect(TntComboBox1, &QComboBox::activated, this, [&r](int plan) { r.TntComboBox1Change(plan); });
    connect(TntEdit1, &QLineEdit::textEdited, this,
            [&r](const QString& text) { r.SetTntEdit1(text.toUtf8().toStdString()); });
    connect(TntButton1, &QPushButton::clicked, this, [this] { TntButton1Click(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    r.changed = [this] { Refresh(); };

    FormCreate();

    if (parent) {
        const QRect owner = parent->frameGeometry();
        move(owner.center() - QPoint(width() / 2, height() / 2));
    }
}

TForm4::~TForm4() {
    rules_->changed = nullptr;
}

void TForm4::FormCreate() {
    rules_->FormCreate();
    Refresh();
}

void TForm4::Refresh() {
    const EnergyPlanDialog& r = *rules_;
    refreshing_ = true;
    // A text the rules read as their value stays as the user typed it.
    if (TypedValue(SpinEdit1) != r.SpinEdit1) SpinEdit1->setValue(r.SpinEdit1);
    if (TypedValue(SpinEdit2) != r.SpinEdit2) SpinEdit2->setValue(r.SpinEdit2);
    for (int i = 0; i < kPlanDialogBoxCount; ++i) {
        boxes[i]->setChecked(r.boxes[i]);
        boxes[i]->setEnabled(r.boxEnabled[i]);
        boxes[i]->setToolTip(ui::PlainTip(r.boxTip[i]));
    }
    rbStandby->setEnabled(r.rbStandbyEnabled);
    rbSleep->setEnabled(r.rbSleepEnabled);
    QRadioButton* radios[] = {rbStandby, rbSleep, rbSafeClose, rbForceColse};
    // Exclusive buttons cannot all be cleared while one is checked: none checked needs the group open.
    for (QRadioButton* rb : radios) rb->setAutoExclusive(false);
    for (int m = 0; m < 4; ++m) radios[m]->setChecked(r.checkedMode == m);
    for (QRadioButton* rb : radios) rb->setAutoExclusive(true);
    TntComboBox1->setCurrentIndex(r.TntComboBox1);
    const QString edit = QString::fromStdString(r.TntEdit1);
    if (TntEdit1->text() != edit) TntEdit1->setText(edit);
    refreshing_ = false;
}

bool TForm4::Store(bool report) {
    // What is typed in a spin box counts, also while it still has the focus.
    SpinEdit1->interpretText();
    SpinEdit2->interpretText();
    try {
        confirmedPlan_ = rules_->btnOKClick();
        return true;
    } catch (const std::exception& e) {
        if (report) prompts_.ErrorBox(e.what());
        return false;
    }
}

void TForm4::btnOKClick() {
    // A refused store keeps the dialog open, with what the user chose.
    if (Store(true)) done(QDialog::Accepted);
}

bool TForm4::CloseByUser() {
    if (!Store(true)) return false;
    done(QDialog::Accepted);
    return true;
}

void TForm4::reject() {
    CloseByUser();
}

void TForm4::closeEvent(QCloseEvent* e) {
    if (!isVisible()) {
        e->accept();
        return;
    }
    if (e->spontaneous()) {
        // The close box: like "确定".
        if (CloseByUser())
            e->accept();
        else
            e->ignore();
        return;
    }
    // The program is ending and closes every window (or the program closed
    // this one): what the user chose is stored all the same, and nobody is
    // left to read an error.
    Store(false);
    e->accept();
    done(QDialog::Accepted);
}

void TForm4::TntButton1Click() {
    QFileDialog dialog(this, Q("打开"));
    TntOpenDialog1 = &dialog;
    dialog.setObjectName("TntOpenDialog1");
    dialog.setAccessibleName(Q("打开"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The toolkit's own button texts would read in English whatever the locale.
    dialog.setLabelText(QFileDialog::Accept, Q("打开(&O)"));
    dialog.setLabelText(QFileDialog::Reject, Q("取消"));
    // Programs are matched by their process names: any file the user may run.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(Q("可执行文件 (*)"));
    dialog.setFilter(QDir::AllDirs | QDir::Files | QDir::Executable | QDir::NoDotAndDotDot);
    dialog.setSizeGripEnabled(true);
    const int answer = dialog.exec();
    TntOpenDialog1 = nullptr;
    if (answer != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    rules_->AppendProgram(QFileInfo(dialog.selectedFiles().first()).fileName().toUtf8().toStdString());
}

int RunEnergyPlanDialog(QWidget* owner, EnergyPlanPorts ports, int currentPlan) {
    TForm4 form(ports, owner);
    // Every close stores before the window goes (a refused store of the user's
    // keeps it open); a loop the program's end ended without a close stores
    // what the user chose after it, and nobody is left to read an error.
    ui::RunModal(form, {{}, [&form](ui::Closed) {
                            if (form.ConfirmedPlan() < 0) form.StoreForExit();
                        }});
    return form.ConfirmedPlan() >= 0 ? form.ConfirmedPlan() : currentPlan;
}

}  // namespace volten
