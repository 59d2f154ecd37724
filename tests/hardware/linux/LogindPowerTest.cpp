// LogindPower against python-dbusmock's logind template on a private system
// bus started by each test; the mock records every call the backend makes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QTimer>
#include <cstdlib>
#include <memory>

#include "hardware/linux/LogindInhibitors.h"
#include "hardware/linux/LogindPower.h"
#include "hardware/linux/LogindSessionLock.h"
#include "support/Child.h"
#include "support/DbusMock.h"
#include "support/TempDir.h"
#include "support/Wait.h"

namespace volten {
namespace {

using test::Child;

class LogindPowerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::CoreApp("logind_tests"); }

    void SetUp() override {
        // The socket lives in this test's own temporary directory, and the bus address is kept in
        // address_ so the mock child started later can be pointed at the same bus.
        bus_ = std::make_unique<test::PrivateBus>(dir_.File("system_bus_socket"), "DBUS_SYSTEM_BUS_ADDRESS");
        ASSERT_TRUE(bus_->Connected());
        address_ = bus_->Address();
    }

    void TearDown() override {
        // The mock child is stopped before the bus it is connected to is torn down.
        mock_.reset();
        bus_.reset();
    }

    // Looks up the connection registered under the name "test" on each call; every returned object
    // refers to that one shared connection.
    QDBusConnection Test() { return QDBusConnection("test"); }

    // Starts the logind template with JSON parameters and waits for its name.
    void StartLogind(const std::string& parameters = "{}") {
        // Runs python-dbusmock's logind template with the given JSON parameters; its environment
        // points DBUS_SYSTEM_BUS_ADDRESS at the private bus, and its output goes to mock.log.
        mock_ = std::make_unique<Child>(
            std::vector<std::string>{"/usr/bin/python3", "-m", "dbusmock", "--template", "logind", "-p", parameters},
            std::map<std::string, std::string>{{"DBUS_SYSTEM_BUS_ADDRESS", address_}}, dir_.File("mock.log"));
        // Waits up to 30 seconds for org.freedesktop.login1 to get an owner; on timeout the mock's
        // log is printed with the failure.
        ASSERT_TRUE(
            test::WaitFor([&] { return Test().interface()->isServiceRegistered("org.freedesktop.login1").value(); },
                          std::chrono::seconds(30)))
            << test::ReadFile(dir_.File("mock.log"));
    }

    // Sends a blocking call to the mock's control interface on the manager object and returns the
    // reply unchecked, so callers test its type themselves.
    QDBusMessage MockCall(const QString& method, const QVariantList& args = {}) {
        auto msg = QDBusMessage::createMethodCall("org.freedesktop.login1", "/org/freedesktop/login1",
                                                  "org.freedesktop.DBus.Mock", method);
        msg.setArguments(args);
        return Test().call(msg);
    }

    // Replaces a Manager method of the mock.
    void SetMethod(const QString& name, const QString& in, const QString& out, const QString& code) {
        // AddMethod takes the interface, the method name, the input and output signatures and the
        // Python body; for example "b" and "" declare one boolean argument and no result.
        const auto reply = MockCall("AddMethod", {"org.freedesktop.login1.Manager", name, in, out, code});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    // The requests the mock saw since the last ClearCalls (ListInhibitors, a
    // mere query, left out).
    std::vector<test::MockCall> Calls() {
        const auto reply = MockCall("GetCalls");
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage);
        std::vector<test::MockCall> calls = test::MockCalls(reply);
        // HeldInhibitors and any query by the code under test call ListInhibitors; dropping those
        // leaves only the requests that act, so a count of zero means nothing was attempted.
        std::erase_if(calls, [](const test::MockCall& c) { return c.method == "ListInhibitors"; });
        return calls;
    }

    // Takes an inhibitor the way an application does; held while the descriptor lives.
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& mode) {
        auto msg = QDBusMessage::createMethodCall("org.freedesktop.login1", "/org/freedesktop/login1",
                                                  "org.freedesktop.login1.Manager", "Inhibit");
        // The arguments are what (possibly a colon list such as "sleep:shutdown"), who, why and
        // mode ("block" or "delay"); who and why are fixed, which is why Blocking() expects
        // "editor" and "unsaved data".
        msg.setArguments({what, "editor", "unsaved data", mode});
        const auto reply = Test().call(msg);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        // When the call failed the first argument is absent and an invalid descriptor comes back,
        // which callers check with isValid.
        return reply.arguments().value(0).value<QDBusUnixFileDescriptor>();
    }

    // Counts the entries logind lists; a failed call gives -1, which never matches an expected
    // count.
    int HeldInhibitors() {
        auto msg = QDBusMessage::createMethodCall("org.freedesktop.login1", "/org/freedesktop/login1",
                                                  "org.freedesktop.login1.Manager", "ListInhibitors");
        const auto reply = Test().call(msg);
        if (reply.type() != QDBusMessage::ReplyMessage) return -1;
        // Each a(ssssuu) entry has to be read in full so that atEnd moves on to the next one; only
        // the count is kept.
        const auto arg = reply.arguments().at(0).value<QDBusArgument>();
        int n = 0;
        arg.beginArray();
        while (!arg.atEnd()) {
            QString what, who, why, mode;
            uint uid, pid;
            arg.beginStructure();
            arg >> what >> who >> why >> mode >> uid >> pid;
            arg.endStructure();
            ++n;
        }
        arg.endArray();
        return n;
    }

    test::TempDir dir_;
    std::string address_;
    std::unique_ptr<test::PrivateBus> bus_;
    std::unique_ptr<Child> mock_;
};

TEST_F(LogindPowerTest, EachCodeIssuesExactlyItsRequest) {
    StartLogind();
    struct Case {
        int code;
        std::string method;
        QVariant arg;
    };
    // paShutdown and paForceShutdown both map to PowerOff; TerminateSession gets "auto", and each
    // other request gets the boolean false.
    const Case cases[] = {
        {paLogOff, "TerminateSession", QString("auto")},
        {paReboot, "Reboot", false},
        {paShutdown, "PowerOff", false},
        {paForceShutdown, "PowerOff", false},
        {paStandby, "Suspend", false},
        {paHibernate, "Hibernate", false},
    };
    LogindPower power;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_EQ(MockCall("ClearCalls").type(), QDBusMessage::ReplyMessage);
        // A nonzero return stands for success; RefusedRequestAnswersZero shows that a refused
        // request answers zero.
        EXPECT_NE(power.ExecutePowerAction(c.code), 0);
        const auto calls = Calls();
        // ASSERT rather than EXPECT, so that calls[0] is never read when no request arrived.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].method, c.method);
        ASSERT_EQ(calls[0].args.size(), 1);
        EXPECT_EQ(calls[0].args[0], c.arg);
    }
}

TEST_F(LogindPowerTest, BlockingShutdownInhibitorStopsOnlyTheSafeShutdown) {
    StartLogind();
    struct Case {
        const char* what;
        const char* mode;
        bool blocksSafe;
    };
    // Both the plain and the colon-listed shutdown block stop the safe shutdown; a delay-mode
    // shutdown inhibitor and a sleep-only block do not.
    const Case cases[] = {
        {"shutdown", "block", true},
        {"sleep:shutdown", "block", true},
        {"shutdown", "delay", false},
        {"sleep", "block", false},
    };
    LogindPower power;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + c.mode);
        QDBusUnixFileDescriptor held = Inhibit(c.what, c.mode);
        ASSERT_TRUE(held.isValid());
        // Exactly one entry proves the previous case's inhibitor was really released.
        ASSERT_EQ(HeldInhibitors(), 1);
        ASSERT_EQ(MockCall("ClearCalls").type(), QDBusMessage::ReplyMessage);
        EXPECT_EQ(power.ExecutePowerAction(paShutdown) != 0, !c.blocksSafe);
        // With a blocking inhibitor, zero requests reach logind: the refusal is decided before any
        // PowerOff is sent.
        EXPECT_EQ(Calls().size(), c.blocksSafe ? 0u : 1u);
        // The forced shutdown goes ahead whatever is held.
        ASSERT_EQ(MockCall("ClearCalls").type(), QDBusMessage::ReplyMessage);
        EXPECT_NE(power.ExecutePowerAction(paForceShutdown), 0);
        const auto calls = Calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].method, "PowerOff");
        // Released, the inhibitor leaves logind's list.
        held = QDBusUnixFileDescriptor();
        ASSERT_TRUE(test::WaitFor([&] { return HeldInhibitors() == 0; }));
    }
}

// The inhibitor list keeps the block inhibitors against idle, sleep and
// shutdown, and a change of BlockInhibited (only that) is reported.
TEST_F(LogindPowerTest, BlockInhibitorsAreListedAndTheirChangeIsWatched) {
    StartLogind();
    LogindInhibitors inhibitors;
    EXPECT_TRUE(inhibitors.Blocking().empty());
    // Of the four, the sleep inhibitor is left out by its delay mode and handle-lid-switch by what
    // it inhibits; the three flags in each expected entry line up with idle, sleep and shutdown,
    // as "idle:sleep" and "shutdown" show.
    QDBusUnixFileDescriptor held[] = {Inhibit("idle:sleep", "block"), Inhibit("sleep", "delay"),
                                      Inhibit("handle-lid-switch", "block"), Inhibit("shutdown", "block")};
    ASSERT_EQ(HeldInhibitors(), 4);
    EXPECT_EQ(inhibitors.Blocking(), (std::vector<Inhibitor>{{"editor", "unsaved data", true, true, false},
                                                             {"editor", "unsaved data", false, false, true}}));

    int changes = 0;
    inhibitors.Watch([&] { ++changes; });
    // Emits PropertiesChanged with signature sa{sv}as through the mock: the manager's interface
    // name, a map with one changed property, and an empty invalidated list, each wrapped in
    // QDBusVariant.
    const auto announce = [&](const char* property, const char* value) {
        const QVariantMap changed{{property, QVariant::fromValue(QDBusVariant(QString(value)))}};
        const auto reply = MockCall(
            "EmitSignal", {"org.freedesktop.DBus.Properties", "PropertiesChanged", "sa{sv}as",
                           QVariantList{QVariant::fromValue(QDBusVariant(QString("org.freedesktop.login1.Manager"))),
                                        QVariant::fromValue(QDBusVariant(changed)),
                                        QVariant::fromValue(QDBusVariant(QStringList{}))}});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    };
    // IdleHint goes first: a watch that reacted to any property would end with changes at 2.
    announce("IdleHint", "x");
    announce("BlockInhibited", "idle:sleep:shutdown");
    // processEvents lets the signals reach the watch callback on this thread.
    ASSERT_TRUE(test::WaitFor([&] {
        QCoreApplication::processEvents();
        return changes > 0;
    }));
    // Both signals come from one sender in order, so once BlockInhibited's has arrived, IdleHint's
    // has already been handled.
    EXPECT_EQ(changes, 1) << "another property's change is not the list's";
}

TEST_F(LogindPowerTest, RefusedRequestAnswersZero) {
    StartLogind();
    const QString deny =
        "raise dbus.exceptions.DBusException('not allowed', "
        "name='org.freedesktop.DBus.Error.AccessDenied')";
    // Only Suspend and PowerOff are made to refuse; Hibernate is left as the mock defines it, so
    // the last expectation shows the same object still succeeds where logind accepts.
    SetMethod("Suspend", "b", "", deny);
    SetMethod("PowerOff", "b", "", deny);
    LogindPower power;
    EXPECT_EQ(power.ExecutePowerAction(paStandby), 0);
    EXPECT_EQ(power.ExecutePowerAction(paShutdown), 0);
    EXPECT_NE(power.ExecutePowerAction(paHibernate), 0);
}

TEST_F(LogindPowerTest, CanStandbyAndCanHibernateFollowLogindsAnswer) {
    StartLogind();
    struct Case {
        const char* answer;
        bool allowed;
    };
    // "challenge" counts as allowed along with "yes"; "no" and "na" do not.
    const Case cases[] = {{"yes", true}, {"challenge", true}, {"no", false}, {"na", false}};
    LogindPower power;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        const QString code = QString("ret = '%1'").arg(c.answer);
        // Each answer is given first to CanSuspend with CanHibernate saying "no", then swapped, so
        // each query is shown to read its own method; for "challenge" the body is ret =
        // 'challenge'.
        SetMethod("CanSuspend", "", "s", code);
        SetMethod("CanHibernate", "", "s", "ret = 'no'");
        EXPECT_EQ(power.CanStandby(), c.allowed);
        EXPECT_FALSE(power.CanHibernate());
        SetMethod("CanSuspend", "", "s", "ret = 'no'");
        SetMethod("CanHibernate", "", "s", code);
        EXPECT_FALSE(power.CanStandby());
        EXPECT_EQ(power.CanHibernate(), c.allowed);
    }
}

TEST_F(LogindPowerTest, LockLocksTheCallersOwnSession) {
    StartLogind();
    LogindPower power;
    // LockComputer returns nothing, so the test judges it only by the request the mock records.
    power.LockComputer();
    const auto calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "LockSession");
    EXPECT_EQ(calls[0].args, QVariantList{QString("auto")});
}

// The program's own sleeps wait for LockedHint; sleeps others start wait
// behind a delay inhibitor, released once the session is locked or before
// logind's own limit, and taken again after the resume, which is reported.
TEST_F(LogindPowerTest, SleepsWaitForTheLockAndTheWaitEndsWithLockedHintOrItsLimit) {
    StartLogind();
    const QString session = "/org/freedesktop/login1/session/auto";
    // Adds session "auto" on seat0 for uid 1000, so that the session object path used below
    // exists.
    ASSERT_EQ(MockCall("AddSession", {"auto", "seat0", 1000u, "user", true}).type(), QDBusMessage::ReplyMessage);
    // logind sleeps anyway after a second: the inhibitor goes half a second before.
    ASSERT_EQ(MockCall("AddProperty", {"org.freedesktop.login1.Manager", "InhibitDelayMaxUSec",
                                       QVariant::fromValue(QDBusVariant(qulonglong(1000000)))})
                  .type(),
              QDBusMessage::ReplyMessage);
    // Unlike MockCall, these calls go to the session object rather than the manager.
    const auto sessionCall = [&](const QString& interface, const QString& method, const QVariantList& args = {}) {
        auto msg = QDBusMessage::createMethodCall("org.freedesktop.login1", session, interface, method);
        msg.setArguments(args);
        return Test().call(msg);
    };
    // SetLockedHint on the session changes the LockedHint that LogindSessionLock waits for.
    const auto setHint = [&](bool on) {
        sessionCall("org.freedesktop.login1.Session", "SetLockedHint", {on});
    };
    // Counts the Lock requests recorded by the session object's own mock, which keeps a record
    // separate from the manager's.
    const auto locks = [&] {
        int n = 0;
        for (const test::MockCall& c : test::MockCalls(sessionCall("org.freedesktop.DBus.Mock", "GetCalls")))
            n += c.method == "Lock";
        return n;
    };
    const auto prepareForSleep = [&](bool start) {
        // PrepareForSleep true is what logind sends before a sleep, false after the resume.
        MockCall("EmitSignal", {"org.freedesktop.login1.Manager", "PrepareForSleep", "b", QVariantList{start}});
    };
    const auto pump = [](const std::function<bool()>& fact) {
        return test::WaitFor([&] {
            QCoreApplication::processEvents();
            return fact();
        });
    };

    LogindSessionLock lock;
    int resumes = 0;
    lock.WatchResume([&] { ++resumes; });
    // Not locked: the wait ends at its limit. Locked meanwhile: the change ends
    // it (a wait that missed it would last ten minutes, past the test's timeout).
    EXPECT_FALSE(lock.WaitLocked(200));
    // The timer can fire only while WaitLocked runs the event loop, so a true result also shows
    // that the wait processes events while blocking.
    QTimer::singleShot(100, [&] { setHint(true); });
    EXPECT_TRUE(lock.WaitLocked(600000));

    // Guarded while locked already: the sleep's lock, then the release at once.
    EXPECT_EQ(HeldInhibitors(), 0);
    // Guarding takes a delay inhibitor at once: the count goes from 0 to 1.
    lock.GuardSleeps(true);
    EXPECT_TRUE(lock.Guarding());
    EXPECT_EQ(HeldInhibitors(), 1);
    prepareForSleep(true);
    // A Lock request is sent even though the session is already locked, and the inhibitor is then
    // let go.
    ASSERT_TRUE(pump([&] { return locks() == 1; }));
    EXPECT_FALSE(lock.Guarding());
    EXPECT_TRUE(pump([&] { return HeldInhibitors() == 0; }));
    // The resume: reported, and the inhibitor taken again.
    prepareForSleep(false);
    // The resume callback runs, and guarding resumes with a new inhibitor.
    ASSERT_TRUE(pump([&] { return resumes == 1; }));
    EXPECT_TRUE(lock.Guarding());

    // Not locked: held after the lock request, released by logind's limit.
    setHint(false);
    prepareForSleep(true);
    ASSERT_TRUE(pump([&] { return locks() == 2; }));
    // With the hint off, the inhibitor stays held while the lock is awaited.
    EXPECT_TRUE(lock.Guarding()) << "held while the lock is awaited";
    // No hint change arrives here, so the release comes from the limit derived from the one-second
    // InhibitDelayMaxUSec set above.
    EXPECT_TRUE(pump([&] { return !lock.Guarding(); }));
    EXPECT_TRUE(pump([&] { return HeldInhibitors() == 0; }));
    prepareForSleep(false);
    ASSERT_TRUE(pump([&] { return resumes == 2; }));

    // Turning guarding off leaves nothing held, also outside a sleep.
    lock.GuardSleeps(false);
    EXPECT_FALSE(lock.Guarding());
    EXPECT_TRUE(pump([&] { return HeldInhibitors() == 0; }));
}

TEST_F(LogindPowerTest, WithoutLogindEverythingFailsQuietly) {
    // A bus without logind, then no bus at all.
    for (const bool withBus : {true, false}) {
        SCOPED_TRACE(withBus);
        // With overwrite set to 1, this replaces the private bus address for the rest of the
        // process with a socket path where nothing listens.
        if (!withBus) ::setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + dir_.File("nothing")).c_str(), 1);
        LogindPower power;
        // Tries every integer from paLogOff to paHibernate; each must answer zero without a
        // logind.
        for (int code = paLogOff; code <= paHibernate; ++code) EXPECT_EQ(power.ExecutePowerAction(code), 0) << code;
        EXPECT_FALSE(power.CanStandby());
        EXPECT_FALSE(power.CanHibernate());
        power.LockComputer();
    }
}

}  // namespace
}  // namespace volten
