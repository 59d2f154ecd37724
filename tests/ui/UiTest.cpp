// What every window shares: the font rule, the guard, the modal runner, the
// text helpers.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QDialog>
#include <QTextDocument>
#include <QTimer>
#include <optional>
#include <stdexcept>

#include "support/OffscreenApp.h"
#include "ui/Font.h"
#include "ui/Guard.h"
#include "ui/Modal.h"
#include "ui/QuitWatch.h"
#include "ui/Text.h"

namespace volten::ui {
namespace {

// Songti means exactly the Chinese families at 12 pixels; everything else puts Tahoma first at 8
// points.
TEST(WindowFont, ChineseLocalesTakeSongtiElsewhereTahomaEightPoints) {
    test::OffscreenApp();
    struct Case {
        QLocale locale;
        ChineseLocales rule;
        bool songti;
    };
    // Taiwan counts only under PrcAndTaiwan, and an English locale in China still gets Tahoma, so
    // the language has to be Chinese as well as the country matching.
    const Case cases[] = {
        {QLocale(QLocale::Chinese, QLocale::China), ChineseLocales::Prc, true},
        {QLocale(QLocale::Chinese, QLocale::China), ChineseLocales::PrcAndTaiwan, true},
        {QLocale(QLocale::Chinese, QLocale::Taiwan), ChineseLocales::Prc, false},
        {QLocale(QLocale::Chinese, QLocale::Taiwan), ChineseLocales::PrcAndTaiwan, true},
        {QLocale(QLocale::English, QLocale::China), ChineseLocales::PrcAndTaiwan, false},
        {QLocale(QLocale::German, QLocale::Germany), ChineseLocales::Prc, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        const QFont f = WindowFont(c.locale, c.rule);
        if (c.songti) {
            EXPECT_EQ(f.families(), ChineseFamilies());
            EXPECT_EQ(f.pixelSize(), 12);
        } else {
            EXPECT_EQ(f.families().value(0), "Tahoma");
            // The Chinese families follow Tahoma in the same list, as fallbacks for Chinese
            // characters.
            EXPECT_EQ(f.families().mid(1), ChineseFamilies()) << "Chinese text still finds its fonts";
            EXPECT_EQ(f.pointSize(), 8);
        }
    }
    EXPECT_EQ(ChineseFamilies().value(0), QString::fromUtf8("宋体"));
}

// Guard returns true when the handler finishes, and false when it throws, passing the exception's
// text to the report.
TEST(Guard, AnErrorInAHandlerIsReportedAsItsTextAndTheCallerGoesOn) {
    std::vector<std::string> reported;
    const ErrorReport report = [&](const std::string& e) { reported.push_back(e); };
    EXPECT_TRUE(Guard([] {}, report));
    EXPECT_FALSE(Guard([] { throw std::runtime_error("Unable to write to config.dll"); }, report));
    // With a null report the throw is still caught and Guard returns false.
    EXPECT_FALSE(Guard([] { throw std::runtime_error("silent"); }, nullptr));  // no report: nothing shown
    EXPECT_EQ(reported, std::vector<std::string>{"Unable to write to config.dll"});
}

TEST(Text, TipsShowTheirTextAsItIs) {
    test::OffscreenApp();
    EXPECT_TRUE(PlainTip("").isEmpty());
    for (const char* text : {"<b>DELL</b> U2412M", "a & b", "未发现此类设备。"}) {
        const QString tip = PlainTip(text);
        QTextDocument shown;
        // The tip must survive being parsed as HTML, so tags and ampersands have to come out as
        // literal text.
        shown.setHtml(tip);  // QToolTip takes it as rich text when it looks like it
        // Non-breaking spaces count as plain spaces here, so PlainTip may use them in place of
        // spaces.
        EXPECT_EQ(shown.toPlainText().replace(QChar(0xA0), ' '), Q(text)) << text;
    }
    EXPECT_EQ(Utf8(Q("节能")), "节能");
}

// A dialog that notes, at its close, whether it had been told of the program's end.
class NotingDialog : public QDialog {
public:
    // Set only by the program-end callback given to RunModal; closes records one entry per
    // closeEvent.
    bool told = false;
    std::vector<std::string> closes;

protected:
    void closeEvent(QCloseEvent* e) override {
        closes.push_back(told ? "closed, told" : "closed, untold");
        QDialog::closeEvent(e);
    }
};

TEST(RunModal, StoresOnceHoweverTheDialogClosesAndTellsTheProgramsEndFirst) {
    QApplication& app = test::OffscreenApp();
    struct Case {
        const char* name;
        std::function<void(QDialog&)> end;
        Closed how;
        std::vector<std::string> closes;  // what the dialog's close saw
    };
    // reject hides the dialog without a closeEvent, and QCoreApplication::exit ends the loop
    // without one, yet RunModal still reports ByProgramEnd for it.
    const Case cases[] = {
        {"close box", [](QDialog& d) { d.close(); }, Closed::ByUser, {"closed, untold"}},
        {"Esc", [](QDialog& d) { d.reject(); }, Closed::ByUser, {}},
        {"the program quits", [](QDialog&) { QApplication::quit(); }, Closed::ByProgramEnd, {"closed, told"}},
        {"the loop is ended", [](QDialog&) { QCoreApplication::exit(0); }, Closed::ByProgramEnd, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NotingDialog dialog;
        std::vector<Closed> stores;
        std::optional<Closed> how;
        // The dialog opens from the program's own loop, as the main window's
        // entries open theirs.
        QTimer::singleShot(0, &dialog, [&] {
            // The inner timer queues the ending so that it fires inside RunModal's own loop, after
            // the dialog is up.
            QTimer::singleShot(0, &dialog, [&] { c.end(dialog); });
            how = RunModal(dialog, {[&] { dialog.told = true; },
                                    [&](Closed h) {
                                        // The store callback must run only once the dialog is
                                        // already hidden.
                                        EXPECT_FALSE(dialog.isVisible()) << "stored after the window went";
                                        stores.push_back(h);
                                    }});
            // Ends the outer exec once RunModal has returned, so the next case can start.
            QCoreApplication::exit(0);
        });
        app.exec();
        EXPECT_EQ(how, c.how);
        // Exactly one store for each run, whichever way the dialog ended.
        EXPECT_EQ(stores, std::vector<Closed>{c.how});
        EXPECT_EQ(dialog.closes, c.closes);
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST(RunModal, AStoresErrorReachesTheCaller) {
    test::OffscreenApp();
    QDialog dialog;
    QTimer::singleShot(0, &dialog, [&] { dialog.reject(); });
    // An exception from the store callback leaves RunModal rather than being swallowed as Guard
    // would.
    EXPECT_THROW(RunModal(dialog, {{}, [](Closed) { throw std::runtime_error("Unable to write to config.dll"); }}),
                 std::runtime_error);
}

TEST(QuitWatch, TellsTheProgramsEndBeforeTheWindowsCloseAndStopsWithItsOwner) {
    QApplication& app = test::OffscreenApp();
    int seen = 0;
    {
        // The watch lives only inside this block; its callback should fire once for the quit
        // below.
        QuitWatch watch([&] { ++seen; });
        QTimer::singleShot(0, [] { QApplication::quit(); });
        app.exec();
        EXPECT_EQ(seen, 1);
    }
    // A second quit after the watch is destroyed must not reach the callback, so seen stays at 1.
    QTimer::singleShot(0, [] { QApplication::quit(); });
    app.exec();
    EXPECT_EQ(seen, 1) << "a watch gone hears nothing";
}

}  // namespace
}  // namespace volten::ui
