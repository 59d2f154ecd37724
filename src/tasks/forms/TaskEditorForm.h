#pragma once
// TForm5, the task list editor: list mode shows the tasks of Task.dat with
// their check boxes; add and edit mode show the editing controls under the
// list. A thin face over TaskEditor, which holds the rows and the rules.
#include <QDialog>
#include <functional>
#include <string>

#include "core/Clock.h"
#include "core/Prompts.h"
#include "tasks/TaskEditor.h"

class QButtonGroup;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace volten {

struct TaskEditorPorts {
    std::string taskFilePath;
    Clock& clock;
    Prompts& prompts;
    LocaleConventions locale = LocaleConventions::ZhCn();
    // TntOpenDialog1: answers the chosen file's full name, or "" when none was chosen.
    std::function<std::string(QWidget*)> chooseFile;
};

class TForm5 : public QDialog {
public:
    explicit TForm5(TaskEditorPorts ports, QWidget* parent = nullptr);
    ~TForm5() override;

    TaskEditor& Editor() { return editor_; }
    // Whether FormClose has run (the window was closed and its rows written, or
    // the user chose to drop them).
    bool Closed() const { return closed_; }
    // FormClose for the end of the program: the rows are written, nothing is asked.
    void CloseForExit();
    // The program is ending: a close from now on writes the rows and asks nothing.
    void ProgramEnding() { programEnding_ = true; }

    // Handlers.
    void FormCreate();
    void TntBitBtn1Click();
    void TntBitBtn2Click();
    void TntBitBtn3Click();
    void TntBitBtn4Click();
    void TntBitBtn5Click();
    void TntBitBtn6Click();
    void TntComboBox1Change();
    void TntRadioGroup1Click();
    void TntDateTimePicker1Change();
    void TntDateTimePicker2Change();
    void ListView1Change();
    void ListView1DblClick();

    QLabel *TntImage1, *TntLabel7;
    QGroupBox* TntGroupBox1;
    QTreeWidget* ListView1;
    QGroupBox* TntRadioGroup1;
    QButtonGroup* kindButtons;
    QRadioButton* kindRadios[6];
    QGroupBox* TntGroupBox4;
    QLabel *TntLabel1, *TntLabel5, *TntLabel4;
    QComboBox *TntComboBox1, *TntComboBox3;
    QLineEdit* TntEdit2;
    QDateTimeEdit *TntDateTimePicker1, *TntDateTimePicker2;
    QGroupBox *TntGroupBox5, *TntGroupBox2;
    QLabel* TntLabel3;
    QPlainTextEdit* TntMemo1;
    QWidget* TntPanel1;
    QLabel* TntLabel2;
    QLineEdit* TntEdit1;
    QPushButton *TntBitBtn1, *TntBitBtn2, *TntBitBtn3, *TntBitBtn4, *TntBitBtn5, *TntBitBtn6;

public slots:
    // Esc closes the window as the close box does (its rows are written).
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Guard(const std::function<void()>& handler);
    void ShowList();     // list mode: the list in front, its buttons shown
    void ShowEditing();  // add or edit mode: the list hidden, store and cancel shown
    // Edit mode (the store replaces the selected row) or add mode; the store
    // button's caption follows.
    void SetEditMode(bool edit);
    void FillList();  // the list's items from the rows
    void SetPickers(DateTime value);
    // Both pickers at the time a new task starts from (the next whole minute).
    void ResetPickers();
    // The "时间" column wide enough for every row's whole time.
    void FitTimeColumn();
    DateTime PickerTime() const;
    void SetKind(int kind);
    void SetMode(int mode);

    // The editing controls' area: under the list and hidden in list mode, so
    // that neither Tab nor assistive tools reach what the list covers.
    QWidget* editArea_ = nullptr;
    TaskEditorPorts ports_;
    TaskEditor editor_;
    bool closed_ = false;
    bool editMode_ = false;  // the store button stores the selected row (else adds a row)
    bool filling_ = false;
    bool programEnding_ = false;
    DateTime resetTime_ = 0;  // what the pickers were last reset to
};

// The "定 时 器" entry: TForm5 shown modally over owner and freed. When the
// program ends while it is open, its rows are written before this returns.
void RunTaskEditor(QWidget* owner, TaskEditorPorts ports);

}  // namespace volten
