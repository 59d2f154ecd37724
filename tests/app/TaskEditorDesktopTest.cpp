// The task list editor as a user meets it: the real program on a desktop of its
// own (Xvfb, a session bus, a tray host), driven with xdotool. The main window
// opened from the tray, the settings panel, "定 时 器", a reminder added for
// the next minute, the editor closed, and the reminder window "定时任务"
// appearing in that minute without a restart.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include "config/IniFile.h"
#include "core/Clock.h"
#include "support/Child.h"
#include "support/DesktopSession.h"
#include "support/TempDir.h"
#include "support/Wait.h"
#include "tasks/TaskFile.h"

namespace volten {
namespace {

class Desktop {
public:
    Desktop() : session_(true) {}
    // Runs a tool on this desktop; answers its output.
    std::string Run(const std::vector<std::string>& argv) {
        std::string out;
        auto env = session_.Env();
        env["LC_ALL"] = "C.UTF-8";  // window names in UTF-8
        test::RunProgram(argv, &out, env);
        return out;
    }
    // The first visible window whose name is exactly title, or "".
    std::string Window(const std::string& title) {
        std::istringstream ids(Run({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}));
        std::string id;
        ids >> id;
        return id;
    }
    void Click(const std::string& window, int x, int y) {
        Run({"xdotool", "mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "1"});
    }
    void Keys(const std::string& window, const std::vector<std::string>& keys) {
        (void)window;  // keys go where the pointer is: no window manager moves the focus
        std::vector<std::string> argv{"xdotool", "key"};
        argv.insert(argv.end(), keys.begin(), keys.end());
        Run(argv);
    }
    test::DesktopSession& Session() { return session_; }

private:
    test::DesktopSession session_;
};

// The program in a folder of its own on that desktop, its main window shown.
class TaskEditorDesktop : public ::testing::Test {
protected:
    void Start() {
        std::filesystem::copy_file(VOLTEN_EXE, dir.File("volten"));
        std::filesystem::create_directory(dir.File("run"));
        std::filesystem::permissions(dir.File("run"), std::filesystem::perms::owner_all);
        std::filesystem::create_directory(dir.File("home"));
        IniFile config(dir.File("config.dll"));
        config.WriteString("Options", "NoSplash", "1");
        config.WriteString("Leave", "LeaveTime", "0");
        config.WriteString("Leave", "CloseWindowsTime", "0");

        auto env = desktop.Session().Env();
        env["QT_QPA_PLATFORM"] = "xcb";
        env["HOME"] = dir.File("home");
        env["XDG_RUNTIME_DIR"] = dir.File("run");
        program =
            std::make_unique<test::Child>(std::vector<std::string>{dir.File("volten")}, env, dir.File("volten.log"));

        // The tray icon, activated as a panel does it, shows the main window.
        const std::string item = desktop.Session().WaitForHostLine("item ");
        ASSERT_FALSE(item.empty()) << "no tray item";
        const std::string service = item.substr(5, item.find(' ', 5) - 5);
        ASSERT_TRUE(test::WaitFor([&] {
            // A call that waits for its reply, as a panel's is (Qt drops the activation otherwise).
            desktop.Run({"dbus-send", "--session", "--print-reply", "--dest=" + service, "/StatusNotifierItem",
                         "org.kde.StatusNotifierItem.Activate", "int32:10", "int32:10"});
            mainWindow = desktop.Window("沃腾星.Volten.");
            return !mainWindow.empty();
        }));
    }
    // The settings panel, then its "定 时 器" entry: answers the editor's window.
    std::string OpenEditor() {
        std::string editor;
        test::WaitFor([&] {
            desktop.Click(mainWindow, 115, 124);
            desktop.Click(mainWindow, 36, 363);
            editor = desktop.Window("定时器 - 任务列表");
            return !editor.empty();
        });
        return editor;
    }

    Desktop desktop;
    test::TempDir dir;
    std::unique_ptr<test::Child> program;
    std::string mainWindow;
};

TEST_F(TaskEditorDesktop, AReminderAddedInTheEditorFiresWithoutARestart) {
    Start();
    ASSERT_FALSE(HasFatalFailure());

    // A reminder for the next minute needs a few quiet seconds in this one.
    SystemClock clock;
    ASSERT_TRUE(test::WaitFor(
        [&] {
            const CivilDateTime c = DecodeDateTime(clock.Now());
            return c.second < 30 && !(c.hour == 23 && c.minute == 59);
        },
        std::chrono::seconds(40)));
    const std::int64_t next = MinuteOf(clock.Now()) + 1;

    const std::string editor = OpenEditor();
    ASSERT_FALSE(editor.empty());
    // "添加任务", a text, "添加任务" again: a new task starts at the next whole minute.
    desktop.Click(editor, 184, 411);
    ASSERT_TRUE(test::WaitFor([&] { return !desktop.Window("定时器 - 添加任务").empty(); }));
    desktop.Click(editor, 100, 320);
    desktop.Run({"xdotool", "type", "tea time"});
    desktop.Click(editor, 294, 411);
    ASSERT_TRUE(test::WaitFor([&] { return !desktop.Window("定时器 - 任务列表").empty(); }));
    // Closed as the user closes it: the rows are written, the scheduler reloads.
    desktop.Keys(editor, {"Escape"});
    ASSERT_TRUE(test::WaitFor([&] { return desktop.Window("定时器 - 任务列表").empty(); }));

    IniFile tasks(dir.File("Task.dat"));
    const std::vector<std::string> sections = tasks.ReadSections();
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(tasks.ReadString(sections[0], "content", ""), "tea time");
    EXPECT_EQ(tasks.ReadString(sections[0], "Enabled", ""), "1");
    EXPECT_EQ(MinuteOf(tasks.ReadDateTime(sections[0], "time", 0)), next);

    // The reminder comes in that minute.
    std::string reminder;
    ASSERT_TRUE(
        test::WaitFor([&] { return !(reminder = desktop.Window("定时任务")).empty(); }, std::chrono::seconds(100)));
    EXPECT_EQ(MinuteOf(clock.Now()), next);
    EXPECT_TRUE(program->Running());
    ::kill(program->Pid(), SIGTERM);
    EXPECT_EQ(program->Wait(20000), 0);
}

TEST_F(TaskEditorDesktop, TheProgramEndsUnderTheOpenEditorAndItsRowsAreWritten) {
    // A task without "Enabled": the editor lists it ticked and writes Enabled=1 when it closes.
    IniFile tasks(dir.File("Task.dat"));
    tasks.WriteString("t", "mode", "0");
    tasks.WriteString("t", "type", "2");
    tasks.WriteString("t", "time", "2026-1-1 9:05:00");
    tasks.WriteString("t", "content", "tea");
    Start();
    ASSERT_FALSE(HasFatalFailure());
    const std::string editor = OpenEditor();
    ASSERT_FALSE(editor.empty());
    ::kill(program->Pid(), SIGTERM);  // logout, shutdown
    EXPECT_EQ(program->Wait(20000), 0);
    EXPECT_EQ(tasks.ReadString("t", "Enabled", "<none>"), "1");
}

}  // namespace
}  // namespace volten
