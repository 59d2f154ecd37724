#pragma once
// TForm1, the main window: a thin face over MainState. It shows the view's
// captions, forwards clicks to the rules, and hides instead of closing.
#include <QAccessible>
#include <QLabel>
#include <QRadioButton>
#include <QWidget>
#include <functional>

#include "app/MainState.h"
#include "app/forms/TrayIcon.h"

namespace volten {

// A label that acts on a left click (the window's hotspots and entries). One
// that takes the focus also acts on Enter and Space and frames itself while
// it has the focus; assistive tools see it in accessibleRole with a press action.
class ClickLabel : public QLabel {
public:
    explicit ClickLabel(QWidget* parent = nullptr);
    ClickLabel(const QString& text, QWidget* parent);
    std::function<void()> onClick;
    QAccessible::Role accessibleRole = QAccessible::Button;

    // What a click does.
    void Activate();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
};

// A panel that paints its artwork; an opaque one fills all of itself.
class ArtPanel : public QWidget {
public:
    ArtPanel(QWidget* parent, std::function<void(QPainter&, const QSize&)> paint, bool opaque = true);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::function<void(QPainter&, const QSize&)> paint_;
};

class TForm1 : public QWidget {
public:
    // The windows the main window opens. Each runs modally with the given owner
    // and returns when it has closed; an empty one opens nothing.
    struct Dialogs {
        std::function<void(QWidget*)> TForm2;   // general settings
        std::function<int(QWidget*)> TForm3;    // screen brightness: answers the level it stored
        std::function<int(QWidget*)> TForm4;    // energy plan dialog: answers the plan it confirmed
        std::function<void(QWidget*)> TForm5;   // task list editor
        std::function<void()> about;            // the about box
        std::function<void()> updateCheck;      // the manual update check
        std::function<void()> lblADClick;       // a click on the notice line
        std::function<void(QWidget*)> records;  // the "节能记录" window
    };

    TForm1(MainState& state, TrayIcon& tray, Dialogs dialogs = {});
    ~TForm1() override;

    // The window's part of the creation: caption, font, the state's FormCreate
    // with the tray icon (unless NoTray) added before the device scan. An error
    // is shown once, after every step has run.
    void FormCreate();
    // The tray's tip and menu from the view; once the controls are built, the
    // view's captions, plan buttons and the panel in front too.
    void Refresh();
    // Builds the window's controls, with their fonts and artwork, and shows the
    // view in them; the first showing does it, so a window that is never opened
    // costs neither. Until then every control below is null.
    void BuildControls();
    void setVisible(bool visible) override;

    // Handlers.
    void TntLabel5Click();
    void TntLabel6Click();
    void TntLabel7Click();
    void TntLabel8Click();
    void TntLabel9Click();
    void TntLabel10Click();
    void N5Click();
    void N2Click();
    void N6Click();
    void FormClose();
    // A click on a tray balloon: the dashboard in front, the window shown.
    void BalloonClick();

    // Ends the event loop after a confirmed exit (QApplication::quit in the program).
    std::function<void()> onQuit;

    // Controls with behaviour.
    QRadioButton *rbBest{}, *rbMiddle{}, *rbLess{}, *rbUseDefined{};
    ArtPanel *TntImage6{}, *Panel1{}, *Panel2{}, *PanelAD{};
    QLabel *lblCloseMonitor{}, *lblCloseWindows{}, *lblColseSystemMode{}, *lblWatt{}, *lblMoney{}, *lblPower{},
        *lblOptimizePower{}, *lblProlongLifePercent{}, *lblOil{}, *lblCO2{};
    ClickLabel* TntLabel5{};   // 省电设置 (the settings panel's tab, on the dashboard)
    ClickLabel* TntLabel6{};   // 基本状态 (the dashboard's tab, on the settings panel)
    ClickLabel* TntLabel7{};   // 常规设置
    ClickLabel* TntLabel8{};   // 屏幕省电设置
    ClickLabel* TntLabel9{};   // 节能方案设置
    ClickLabel* TntLabel10{};  // 定 时 器
    ClickLabel* TntLabel16{};  // 常规设置's icon
    ClickLabel* TntLabel17{};  // 屏幕省电设置's icon
    ClickLabel* TntLabel18{};  // 节能方案设置's icon
    ClickLabel* TntLabel19{};  // 定 时 器's icon
    QLabel* TntLabel11{};      // 设置设备功率及费率，节能设备等。
    QLabel* TntLabel12{};      // 通过调节屏幕亮度，达到省电的目的。
    QLabel* TntLabel13{};      // 设置节能方案。
    QLabel* TntLabel14{};      // 设置软件定时执行任务，如定时关机等。
    ClickLabel* lblAD{};
    // "节能记录" on the dashboard: opens the history of the savings.
    ClickLabel* lblRecords{};
    // In the notice line's place while something holds the PC awake; read
    // whole by its tip and by assistive tools.
    ClickLabel* lblAwake{};

protected:
    // The close box, Alt+F4 and the window menu hide the window (WMClose); once
    // the program ends (the exit item, a signal, the session's end) it closes.
    void closeEvent(QCloseEvent* e) override;

private:
    void ShowView(const MainView& v);
    void Guard(const std::function<void()>& handler);
    void BuildBanner();
    void BuildDashboard();
    void BuildSettingsPanel();
    void BuildNoticeBar();
    void OpenDialog(const std::function<void(QWidget*)>& dialog, const std::function<void()>& after);
    void ShowAndRaise();

    MainState& state_;
    TrayIcon& tray_;
    Dialogs dialogs_;
    bool closingForGood_ = false;
    bool built_ = false;
    int prolongRight_ = 0;
};

// The form font by the user's locale: "宋体" for Chinese (PRC, Taiwan), else Tahoma 8 points.
QFont FormFontFor(const QLocale& locale);

}  // namespace volten
