#pragma once
// TForm4, the energy plan dialog: a thin window over EnergyPlanDialog. It shows
// the rules' values, passes the user's changes to them and stores through them
// however it closes.
#include <QDialog>
#include <array>
#include <memory>

#include "core/Prompts.h"
#include "leave/EnergyPlanDialog.h"

class QCheckBox;
class QComboBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace volten {

class TForm4 : public QDialog {
public:
    static constexpr int kClientWidth = 482;
    static constexpr int kClientHeight = 470;

    // The rules' values fill the controls at once (FormCreate).
    explicit TForm4(EnergyPlanPorts ports, QWidget* parent = nullptr);
    ~TForm4() override;

    // The plan confirmed by the store; -1 while the dialog has not stored.
    int ConfirmedPlan() const { return confirmedPlan_; }

    QLabel* TntLabel1;  // 设置软件的节能方案，…
    QLabel* TntLabel7;  // 节能方案选择：
    QLabel* TntLabel2;  // 若 … 分钟内键盘鼠标无动作则自动换到离开状态（设置为0则无效）
    QLabel* TntLabel3;  // 若 … 分钟内键盘鼠标无动作则自动待机、休眠、关机（设置为0则无效）
    QLabel* TntLabel4;  // 运行下列程序时不进入离开状态：…
    QComboBox* TntComboBox1;
    QSpinBox *SpinEdit1, *SpinEdit2;
    QGroupBox* TntGroupBox1;                              // 离开时执行：
    QGroupBox* TntGroupBox2;                              // 自动待机、休眠、关机：
    std::array<QCheckBox*, kPlanDialogBoxCount> boxes{};  // indexed by PlanDialogBox
    QRadioButton *rbStandby, *rbSleep, *rbSafeClose, *rbForceColse;
    QLineEdit* TntEdit1;
    QPushButton* TntButton1;  // 浏览...
    QPushButton* btnOK;
    // Exists while "浏览..." shows it.
    QFileDialog* TntOpenDialog1 = nullptr;

    void btnOKClick();
    void TntButton1Click();

    // The store when the dialog closed without the user's store (the program
    // ended under it): no error is shown.
    void StoreForExit() { Store(false); }

    // Esc is no cancel (the dialog has none): it stores and closes as the close box does.
    void reject() override;

protected:
    // The close box, the window menu and the program's end store like "确定".
    void closeEvent(QCloseEvent* e) override;

private:
    void FormCreate();
    void Refresh();
    // The store; false when the settings file refused it (report: the error box shown).
    bool Store(bool report);
    // The user's close (the close box, Esc): stores like "确定"; a refused store keeps the dialog open.
    bool CloseByUser();

    Prompts& prompts_;
    std::unique_ptr<EnergyPlanDialog> rules_;
    int confirmedPlan_ = -1;
    bool refreshing_ = false;
};

// The main window's entry: a fresh TForm4 owned by owner, shown modally;
// answers the plan it confirmed (currentPlan when nothing could be stored).
int RunEnergyPlanDialog(QWidget* owner, EnergyPlanPorts ports, int currentPlan);

}  // namespace volten
