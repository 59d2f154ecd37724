// The message boxes as the user meets them: every button reads in Chinese,
// whatever the process locale (CTest runs this under LANG=C and under a German
// locale too), and the button pressed is the answer.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <functional>

#include "app/qt/QtPrompts.h"
#include "support/OffscreenApp.h"

namespace volten {
namespace {

struct Seen {
    QStringList buttons;  // the box's visible buttons, sorted
    bool shown = false;
};

// Runs open() while the box it shows is answered with the button reading press.
Seen Answer(const std::function<void()>& open, const QString& press) {
    Seen seen;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        seen.shown = true;
        QAbstractButton* pressed = nullptr;
        for (QAbstractButton* b : box->findChildren<QAbstractButton*>()) {
            if (!b->isVisible()) continue;
            seen.buttons << b->text();
            if (b->text() == press) pressed = b;
        }
        seen.buttons.sort();
        if (pressed)
            pressed->click();
        else
            box->close();
    });
    open();
    return seen;
}

TEST(QtPrompts, EveryButtonReadsInChineseAndThePressedOneIsTheAnswer) {
    test::OffscreenApp();
    if (const char* want = std::getenv("VOLTEN_TEST_LOCALE")) {
        ASSERT_STREQ(std::setlocale(LC_MESSAGES, nullptr), want) << want << " is not generated";
    }
    QtPrompts prompts;
    const QString ok = QString::fromUtf8("确定"), yes = QString::fromUtf8("是"), no = QString::fromUtf8("否");
    struct Case {
        const char* name;
        unsigned style;
        QString press;
        QStringList buttons;
        int answer;
    } cases[] = {
        {"the 重复运行 box", mb::kTopMost | mb::kIconError, ok, {ok}, mb::kIdOk},
        {"an update box", mb::kTopMost | mb::kIconInformation, ok, {ok}, mb::kIdOk},
        {"the quit question, yes", mb::kYesNo | mb::kIconQuestion, yes, {no, yes}, mb::kIdYes},
        {"the quit question, no", mb::kYesNo | mb::kIconQuestion, no, {no, yes}, mb::kIdNo},
    };
    for (auto& c : cases) {
        c.buttons.sort();
        int answer = 0;
        const Seen seen = Answer([&] { answer = prompts.MessageBox("文字", "沃腾星", c.style); }, c.press);
        ASSERT_TRUE(seen.shown) << c.name;
        EXPECT_EQ(seen.buttons, c.buttons) << c.name << ": " << seen.buttons.join('|').toStdString();
        EXPECT_EQ(answer, c.answer) << c.name;
    }
    const Seen error = Answer([&] { prompts.ErrorBox("出错"); }, ok);
    ASSERT_TRUE(error.shown);
    EXPECT_EQ(error.buttons, QStringList{ok}) << error.buttons.join('|').toStdString();
}

}  // namespace
}  // namespace volten
