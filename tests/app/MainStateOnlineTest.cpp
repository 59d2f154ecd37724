// The notice line and the update check of the main state in virtual time, with
// the real HTTP client fetching from a web server on 127.0.0.1.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "app/MainState.h"
#include "app/qt/QtPrompts.h"
#include "config/Gbk.h"
#include "core/VirtualTime.h"
#include "hardware/linux/FetcherHttp.h"
#include "online/OnlineRules.h"
#include "support/LoopbackHttp.h"
#include "support/OffscreenApp.h"
#include "support/RecordingShell.h"
#include "support/RecordingUi.h"
#include "support/TempDir.h"
#include "support/Wait.h"

namespace volten {
namespace {

// The fixture binds this reference as its first member, so the application object is in place
// before any member or test uses Qt.
QApplication& App() {
    return test::OffscreenApp();
}

// The notice line shows this text until a list has arrived and given it notices.
constexpr const char* kWelcome = "欢迎使用沃腾星";

// Each test gets a fresh folder, a loopback server, a virtual clock, a recording UI and a
// recording shell. Timers run on the virtual clock, but HTTP replies come in over the real Qt
// event loop, so tests advance the clock to start a fetch and then settle events to get its reply.
struct OnlineFixture : ::testing::Test {
    QApplication& app = App();
    test::TempDir dir;
    test::LoopbackHttp server;
    VirtualTime loop{EncodeDateTime({2026, 12, 12, 8, 0, 0, 0})};
    test::RecordingUi ui;
    test::RecordingShell shell;
    // The real fetcher: a fetch it starts finishes only as Qt events are processed, never by
    // advancing the virtual clock.
    FetcherHttp http{"VoltenTest/1", {}, VOLTEN_FETCHER};

    // The state is pointed at the given base address for both the notice list and the update file.
    // When prompts is given, its boxes replace the recording UI's; otherwise the recording UI
    // records each box and answers it.
    std::unique_ptr<MainState> Start(const std::string& webServer, Prompts* prompts = nullptr) {
        // The file is written over on every call, so each case in a loop starts from the same
        // settings, even though the folder is shared.
        test::WriteFile(dir.File("config.dll"), "[Options]\r\nWebServer=" + webServer + "\r\n");
        Platform platform;
        platform.shell = &shell;
        platform.http = &http;
        auto s =
            std::make_unique<MainState>(MainPorts{loop, loop, prompts ? *prompts : ui, ui, ui, platform}, dir.Path());
        // FormCreate comes first: the window can be shown only after the state has started.
        s->FormCreate();
        // The window is open: its notice line rotates.
        s->WindowShown(true);
        return s;
    }
    std::unique_ptr<MainState> Start() { return Start(server.Base()); }

    // Runs the GUI thread's events until the fetch has finished and its reply
    // (if any) has been handled.
    static bool Settle(const HttpGet& fetch) {
        return test::WaitFor([&] {
            QCoreApplication::processEvents();
            return !fetch.Running();
        });
    }
    // Each exact request line adds one through the bool-to-count conversion. For example, two
    // fetches of /AD/list.txt give 2, and a fetch of /update.txt adds nothing.
    static std::size_t RequestsFor(const test::LoopbackHttp& srv, const std::string& path) {
        std::size_t n = 0;
        for (const auto& r : srv.Requests()) n += r.line == "GET " + path + " HTTP/1.0";
        return n;
    }
    std::size_t RequestsFor(const std::string& path) { return RequestsFor(server, path); }
    // Advances to the next tick of TimerShowAD; answers the notice and its address shown.
    static std::pair<std::string, std::string> NextNotice(VirtualTime& loop, MainState& s) {
        loop.Advance(10000);
        return {s.View().notice, s.View().noticeAddress};
    }
};

TEST_F(OnlineFixture, TheListIsFetchedTenSecondsInAndItsNoticesShownInTurn) {
    // The list is served as GBK bytes, and the expected notices below are UTF-8, so the test also
    // checks that the reply is converted.
    server.Serve("/AD/list.txt", Utf8ToGbk("Volten AD List\r\n"
                                           "节能小贴士=https://a.example/\r\n"
                                           "关机省电=http://b.example/b?x=1\r\n"
                                           "新版本=https://c.example/\r\n"));
    auto s = Start();
    EXPECT_EQ(s->View().notice, kWelcome);
    EXPECT_EQ(s->View().noticeAddress, server.Base()) << "before a list, the product web site";
    // TimerAD's first tick is due at 10000 ms: at 9999 ms no request has reached the server, and
    // the next millisecond starts the fetch.
    loop.Advance(9999);
    EXPECT_EQ(server.Requests().size(), 0u);
    loop.Advance(1);
    ASSERT_TRUE(Settle(s->Notices().HTTPGet1()));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].line, "GET /AD/list.txt HTTP/1.0");
    EXPECT_NE(std::find(requests[0].headers.begin(), requests[0].headers.end(), "Accept: */*"),
              requests[0].headers.end());
    // Once a list has arrived, rotation takes over from fetching: TimerShowAD runs and TimerAD
    // stops.
    EXPECT_TRUE(s->TimerOf("TimerShowAD").Enabled());
    EXPECT_FALSE(s->TimerOf("TimerAD").Enabled());

    using N = std::pair<std::string, std::string>;
    // The first tick shows the list's second entry. After the third entry the line wraps to the
    // first.
    const std::vector<N> rotation = {{"关机省电", "http://b.example/b?x=1"},
                                     {"新版本", "https://c.example/"},
                                     {"节能小贴士", "https://a.example/"},
                                     {"关机省电", "http://b.example/b?x=1"},
                                     {"新版本", "https://c.example/"}};
    for (const N& want : rotation) EXPECT_EQ(NextNotice(loop, *s), want);
    // After five ticks the line shows the third entry, so the click opens that entry's address.
    s->lblADClick();
    EXPECT_EQ(shell.targets, std::vector<std::string>{"https://c.example/"});
    // The list is fixed for the run: no fetch ever again.
    loop.Advance(3600000);
    // Events are processed so that a fetch started during the hour, if any, reaches the server
    // before the count.
    QCoreApplication::processEvents();
    EXPECT_EQ(RequestsFor("/AD/list.txt"), 1u);
}

// While the window is hidden nothing wakes to rotate the line; shown again,
// it shows what it would have shown had it rotated all along, on the same beat.
TEST_F(OnlineFixture, TheLineRotatesOnlyWhileTheWindowIsShownAndCatchesUpWhenShown) {
    // Trace: the list arrives at 10 s while the window is hidden. Ticks would have fallen at 20,
    // 30, 40 and 50 s, showing B, C, A, B. Showing the window at 57 s jumps straight to B, and the
    // next tick stays on the old beat at 60 s, 3 s later.
    server.Serve("/AD/list.txt", "Volten AD List\r\nA=http://a/\r\nB=http://b/\r\nC=http://c/\r\n");
    auto s = Start();
    s->WindowShown(false);
    loop.Advance(10000);
    ASSERT_TRUE(Settle(s->Notices().HTTPGet1()));
    ASSERT_FALSE(s->TimerOf("TimerAD").Enabled()) << "the list arrived";
    EXPECT_FALSE(s->TimerOf("TimerShowAD").Enabled());
    // The list came 10 s in; shown 47 s later, four ticks were missed: B C A B.
    loop.Advance(47000);
    EXPECT_EQ(s->View().notice, kWelcome);
    s->WindowShown(true);
    EXPECT_EQ(s->View().notice, "B");
    loop.Advance(2999);
    EXPECT_EQ(s->View().notice, "B");
    loop.Advance(1);
    EXPECT_EQ(s->View().notice, "C") << "the fifth tick, 50 s after the list";
    EXPECT_EQ(NextNotice(loop, *s).first, "A");
    // Hidden and shown within one beat: nothing is made up.
    s->WindowShown(false);
    loop.Advance(4000);
    s->WindowShown(true);
    EXPECT_EQ(s->View().notice, "A");
    loop.Advance(6000);
    EXPECT_EQ(s->View().notice, "B");
}

TEST_F(OnlineFixture, OddListsShowWhatTheirLinesSay) {
    const struct {
        const char* name;
        std::string list;
        // The line without "=" is shown with an empty notice and the whole line as its address.
        std::vector<std::pair<std::string, std::string>> shown;  // at the first three ticks
    } cases[] = {
        {"header only", "Volten AD List\r\n", {{"", ""}, {"", ""}, {"", ""}}},
        {"one notice", "Volten AD List\r\nA=http://a/", {{"A", "http://a/"}, {"A", "http://a/"}, {"A", "http://a/"}}},
        {"a line without =",
         "Volten AD List\r\nA=http://a/\r\nno address\r\n",
         {{"", "no address"}, {"A", "http://a/"}, {"", "no address"}}},
    };
    // The fixture's clock keeps running across cases, and each iteration's state is destroyed
    // before the next is started.
    for (const auto& c : cases) {
        server.Serve("/AD/list.txt", c.list);
        auto s = Start();
        loop.Advance(10000);
        ASSERT_TRUE(Settle(s->Notices().HTTPGet1())) << c.name;
        ASSERT_TRUE(s->TimerOf("TimerShowAD").Enabled()) << c.name;
        for (const auto& want : c.shown) EXPECT_EQ(NextNotice(loop, *s), want) << c.name;
    }
}

TEST_F(OnlineFixture, AnythingButAListIsIgnoredAndFetchedAgainTenMinutesLater) {
    const struct {
        const char* name;
        // The three lists are rejected alike: a header that differs only in case, a missing file
        // and a reply too large.
        std::optional<std::string> list;  // what the server has at the first fetch; nothing: an error page
    } cases[] = {
        {"header in the wrong case", "volten ad list\r\nA=http://a/\r\n"},
        {"an error page", std::nullopt},
        {"a reply of 10 MB", "Volten AD List\r\n" + std::string(10 * 1024 * 1024, 'x')},
    };
    for (const auto& c : cases) {
        test::LoopbackHttp own;  // a server of its own: its log starts empty
        if (c.list) own.Serve("/AD/list.txt", *c.list);
        auto s = Start(own.Base());
        loop.Advance(10000);
        ASSERT_TRUE(Settle(s->Notices().HTTPGet1())) << c.name;
        EXPECT_FALSE(s->TimerOf("TimerShowAD").Enabled()) << c.name;
        EXPECT_TRUE(s->TimerOf("TimerAD").Enabled()) << c.name;
        // By now TimerAD has a 600000 ms interval, so a minute later there is still no second
        // request.
        loop.Advance(60000);
        EXPECT_EQ(s->View().notice, kWelcome) << c.name;
        EXPECT_EQ(RequestsFor(own, "/AD/list.txt"), 1u) << c.name;

        own.Serve("/AD/list.txt", "Volten AD List\r\nA=http://a/\r\n");
        // The rejected reply was handled at 10 s. The retry falls 600000 ms after it, at 610 s,
        // which is 1 ms past this point.
        loop.Advance(600000 - 60000 - 1);
        EXPECT_EQ(RequestsFor(own, "/AD/list.txt"), 1u) << c.name;
        loop.Advance(1);
        ASSERT_TRUE(test::WaitFor([&] {
            QCoreApplication::processEvents();  // a plain http fetch runs on the event loop
            return RequestsFor(own, "/AD/list.txt") == 2;
        })) << c.name;
        ASSERT_TRUE(Settle(s->Notices().HTTPGet1())) << c.name;
        EXPECT_TRUE(s->TimerOf("TimerShowAD").Enabled()) << c.name;
        EXPECT_EQ(NextNotice(loop, *s), std::make_pair(std::string("A"), std::string("http://a/"))) << c.name;
    }
}

TEST_F(OnlineFixture, OnlyWebAddressesOfNoticesAreOpened) {
    server.Serve("/AD/list.txt",
                 "Volten AD List\r\n"
                 "passwd=file:///etc/passwd\r\n"
                 "xterm=/usr/bin/xterm\r\n"
                 "script=javascript:alert(1)\r\n"
                 "site=https://example.com/notice\r\n");
    auto s = Start();
    // Before any list, the click opens the same base address that the line shows.
    s->lblADClick();  // before a list: the product web site
    EXPECT_EQ(shell.targets, std::vector<std::string>{server.Base()});
    // Cleared, so the check below counts only clicks made after the list arrived.
    shell.targets.clear();
    loop.Advance(10000);
    ASSERT_TRUE(Settle(s->Notices().HTTPGet1()));
    std::vector<std::string> shown;
    // The four clicks come at the second, third, fourth and first entries, in that order. Of
    // these, only the https address is handed to the shell.
    for (int i = 0; i < 4; ++i) {
        shown.push_back(NextNotice(loop, *s).second);
        s->lblADClick();
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"/usr/bin/xterm", "javascript:alert(1)", "https://example.com/notice",
                                               "file:///etc/passwd"}));
    EXPECT_EQ(shell.targets, std::vector<std::string>{"https://example.com/notice"});
}

// The recorded text and style of one message box, compared as a pair, so that each case can list
// the boxes it expects; operator<< lets gtest print a mismatch.
struct Box {
    std::string text;
    unsigned style;
    bool operator==(const Box&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Box& b) {
    return o << b.text << " style " << b.style;
}

// Only the box about a newer version asks Yes or No. The other two boxes only inform or warn.
const Box kUpToDate{kUpToDateText, mb::kTopMost | mb::kIconInformation};
const Box kNewer{kNewerVersionText, mb::kTopMost | mb::kIconQuestion | mb::kYesNo};
const Box kNetworkError{kNetworkErrorText, mb::kTopMost | mb::kIconWarning};

TEST_F(OnlineFixture, TheUpdateCheckShowsItsBoxesTheAutomaticOneOnlyTheNewerVersion) {
    const struct {
        const char* name;
        std::optional<std::string> file;  // nothing: no file (an error page)
        bool automatic;
        std::vector<Box> boxes;
    } cases[] = {
        {"same version, manual", "20081203", false, {kUpToDate}},
        {"same version, automatic", "20081203", true, {}},
        {"older, manual", "20070101", false, {kUpToDate}},
        {"newer, manual", "20081204", false, {kNewer}},
        {"newer, automatic", "20081204", true, {kNewer}},
        {"line break, manual", "20081204\r\n", false, {kNetworkError}},
        {"line break, automatic", "20081204\r\n", true, {}},
        {"error page, manual", std::nullopt, false, {kNetworkError}},
        {"2 KB, manual", std::string(2048, '1'), false, {}},  // too large: a failed fetch
    };
    for (const auto& c : cases) {
        test::LoopbackHttp own;
        if (c.file) own.Serve("/update.txt", *c.file);
        auto s = Start(own.Base());
        // The recording UI is shared by all cases, so earlier boxes are dropped before this case's
        // check.
        ui.boxes.clear();
        if (c.automatic) {
            // TimerUpdate fires once at 60000 ms and then stops.
            loop.Advance(59999);
            EXPECT_EQ(RequestsFor(own, "/update.txt"), 0u) << c.name;
            loop.Advance(1);
            EXPECT_FALSE(s->TimerOf("TimerUpdate").Enabled()) << c.name;
        } else {
            s->menuUpdateClick();
        }
        ASSERT_TRUE(Settle(s->Update().HTTPGetUpdate())) << c.name;
        std::vector<Box> boxes;
        for (std::size_t i = 0; i < ui.boxes.size(); ++i) {
            boxes.push_back({ui.boxes[i].text, ui.boxes[i].style});
            EXPECT_EQ(ui.boxes[i].caption, "版本更新") << c.name;
        }
        EXPECT_EQ(boxes, c.boxes) << c.name;
        // The recording UI's default answer is No, so even a newer version opens nothing here.
        EXPECT_TRUE(shell.targets.empty()) << c.name << ": the box was answered No";
    }
}

TEST_F(OnlineFixture, YesToTheNewerVersionOpensTheProductWebSite) {
    server.Serve("/update.txt", "20081204");
    auto s = Start();
    // With Yes as the answer, the newer-version box sends the shell to the product web site, which
    // is the server's base address.
    ui.answer = mb::kIdYes;
    s->menuUpdateClick();
    ASSERT_TRUE(Settle(s->Update().HTTPGetUpdate()));
    EXPECT_EQ(ui.BoxTexts(), std::vector<std::string>{kNewerVersionText});
    EXPECT_EQ(shell.targets, std::vector<std::string>{server.Base()});
}

TEST_F(OnlineFixture, AFailedAutomaticCheckKeepsItsMarkUntilTheNextReply) {
    server.Serve("/update.txt", std::string(2048, '1'));  // too large: the automatic check fails
    auto s = Start();
    loop.Advance(60000);
    ASSERT_TRUE(Settle(s->Update().HTTPGetUpdate()));
    // A tag of 1 marks the check as automatic; a failed fetch leaves the mark in place.
    EXPECT_EQ(s->TimerOf("TimerUpdate").tag, 1);
    server.Serve("/update.txt", "20081203");
    // The mark makes this manual check as quiet as an automatic one: up to date shows no box, and
    // the reply clears the tag to 0. Only the next click shows its box.
    s->menuUpdateClick();  // answered quietly, as the automatic check would be
    ASSERT_TRUE(Settle(s->Update().HTTPGetUpdate()));
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(s->TimerOf("TimerUpdate").tag, 0);
    s->menuUpdateClick();
    ASSERT_TRUE(Settle(s->Update().HTTPGetUpdate()));
    EXPECT_EQ(ui.BoxTexts(), std::vector<std::string>{kUpToDateText});
}

TEST_F(OnlineFixture, APickWhileTheUpdateFileIsStillComingDoesNothing) {
    server.Serve("/update.txt", "20081203");
    // Hold keeps the reply back, so the clicks below fall while the first fetch is still running.
    server.Hold("/update.txt");
    auto s = Start();
    s->menuUpdateClick();
    ASSERT_TRUE(test::WaitFor([&] {
        QCoreApplication::processEvents();
        return RequestsFor("/update.txt") == 1;
    }));
    s->menuUpdateClick();
    s->menuUpdateClick();
    server.Release("/update.txt");
    ASSERT_TRUE(Settle(s->Update().HTTPGetUpdate()));
    EXPECT_EQ(ui.BoxTexts(), std::vector<std::string>{kUpToDateText});
    // The two clicks made during the fetch started no request and showed no box: one request, one
    // box.
    EXPECT_EQ(RequestsFor("/update.txt"), 1u);
}

TEST_F(OnlineFixture, WithoutAServerNothingIsShownAndTheListIsTriedAgain) {
    // Both fetches fail to connect. The manual check shows no box, and TimerAD retries on its
    // 600000 ms interval.
    auto s = Start("http://127.0.0.1:9");  // nobody listens there
    s->menuUpdateClick();
    loop.Advance(10000);
    ASSERT_TRUE(Settle(s->Update().HTTPGetUpdate()));
    ASSERT_TRUE(Settle(s->Notices().HTTPGet1()));
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(s->View().notice, kWelcome);
    EXPECT_TRUE(s->TimerOf("TimerAD").Enabled());
    EXPECT_EQ(s->TimerOf("TimerAD").Interval(), 600000);
}

// The program ends (QApplication::quit, as a SIGTERM does) while the question of
// the newer version is open: it closes unanswered, nothing is opened, and the
// check's mark is cleared as for any reply.
TEST_F(OnlineFixture, EndingTheProgramUnderTheNewerVersionQuestionOpensNothing) {
    // Here QtPrompts shows real modal boxes, so the question runs a nested event loop while the
    // test waits.
    server.Serve("/update.txt", "20081204");
    QtPrompts prompts;
    auto s = Start(server.Base(), &prompts);
    // The automatic check's fetch starts here; its reply and its question arrive only during exec
    // below.
    loop.Advance(60000);  // the automatic check: its question is shown too
    QString seen;
    QTimer watch;
    // Every 20 ms the watch looks for an open modal box. When it finds one, it records the title
    // and quits, as ending the program would.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box) return;
        seen = box->windowTitle();
        QApplication::quit();
    });
    watch.start(20);
    // The deadline ends exec after 60 s of real time, so a box that never appears cannot hang the
    // test.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [] { QApplication::quit(); });
    deadline.start(60000);
    QApplication::exec();
    EXPECT_EQ(seen, QString::fromUtf8("版本更新"));
    EXPECT_FALSE(s->Update().HTTPGetUpdate().Running());
    EXPECT_TRUE(shell.targets.empty());
    EXPECT_EQ(s->TimerOf("TimerUpdate").tag, 0);
}

}  // namespace
}  // namespace volten
