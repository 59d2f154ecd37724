// Autorun as the desktop's autostart entry, in a temporary XDG_CONFIG_HOME; the
// entry's Exec is started as a desktop starts it (gio launch) and read back by
// the Desktop Entry Specification's rules.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "hardware/linux/XdgAutorun.h"
#include "support/Child.h"
#include "support/TempDir.h"
#include "support/Wait.h"

namespace volten {
namespace {

namespace fs = std::filesystem;

// The Exec value of an entry file, as written (still key-file escaped).
std::string ExecValue(const std::string& entry) {
    std::ifstream in(entry);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("Exec=", 0) == 0) return line.substr(5);
    return {};
}

// The argument vector a launcher makes of an Exec value, by the specification:
// first the string escapes (\s \n \t \r \\), then double-quoted arguments with
// \" \` \$ \\ inside, then %% for %. Any other use of a reserved character, or
// an escape the rules don't have, fails the test.
std::vector<std::string> ParseExec(const std::string& value) {
    std::string line;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            line += value[i];
            continue;
        }
        const char c = ++i < value.size() ? value[i] : '\0';
        switch (c) {
            case 's':
                line += ' ';
                break;
            case 'n':
                line += '\n';
                break;
            case 't':
                line += '\t';
                break;
            case 'r':
                line += '\r';
                break;
            case '\\':
                line += '\\';
                break;
            default:
                ADD_FAILURE() << "bad string escape \\" << c << " in " << value;
        }
    }
    std::vector<std::string> args;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        std::string arg;
        if (line[i] == '"') {
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                if (line[i] == '\\') {
                    const char c = line[++i];
                    EXPECT_TRUE(c == '"' || c == '`' || c == '$' || c == '\\') << "bad quoted escape in " << line;
                }
                arg += line[i];
            }
            EXPECT_LT(i, line.size()) << "unclosed quote in " << line;
            ++i;
            EXPECT_TRUE(i == line.size() || line[i] == ' ') << line;
        } else {
            for (; i < line.size() && line[i] != ' '; ++i) {
                EXPECT_EQ(std::string(" \t\n\"'\\><~|&;$*?#()`").find(line[i]), std::string::npos)
                    << "unquoted reserved character in " << line;
                arg += line[i];
            }
        }
        std::string unpercent;
        for (std::size_t k = 0; k < arg.size(); ++k) {
            if (arg[k] == '%') {
                EXPECT_TRUE(k + 1 < arg.size() && arg[k + 1] == '%') << "field code in " << line;
                ++k;
            }
            unpercent += arg[k];
        }
        args.push_back(unpercent);
    }
    return args;
}

class XdgAutorunTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        saved_ = old ? std::optional<std::string>(old) : std::nullopt;
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);  // not there yet: the first write makes it
    }
    void TearDown() override {
        if (saved_)
            ::setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }

    // A program in folder that writes the path it was started by, and how many
    // arguments it got, to out.
    std::string MakeProgram(const std::string& folder) {
        fs::create_directories(folder);
        const std::string program = folder + "/volten";
        test::WriteFile(program, "#!/bin/sh\nprintf '%s\\n%s\\n' \"$0\" \"$#\" > \"$VOLTEN_AUTORUN_OUT\"\n");
        ::chmod(program.c_str(), 0755);
        return program;
    }

    test::TempDir dir;
    std::string config = dir.File("config home");
    std::string entry = config + "/autostart/volten.desktop";
    std::optional<std::string> saved_;
};

TEST_F(XdgAutorunTest, TickUntickTickWritesRemovesAndWritesTheEntry) {
    const std::string program = MakeProgram(dir.File("bin"));
    XdgAutorun autorun(program);
    EXPECT_EQ(XdgAutorun::EntryPath(), entry);
    EXPECT_FALSE(autorun.IsAutorunOn());
    autorun.SetAutorun(true);
    EXPECT_TRUE(autorun.IsAutorunOn());
    EXPECT_EQ(ParseExec(ExecValue(entry)), std::vector<std::string>{program});
    const std::string text = test::ReadFile(entry);
    EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u) << text;
    EXPECT_NE(text.find("\nType=Application\n"), std::string::npos) << text;
    // The icon is the one installed into the hicolor theme.
    EXPECT_NE(text.find("\nIcon=volten\n"), std::string::npos) << text;
    autorun.SetAutorun(false);
    EXPECT_FALSE(autorun.IsAutorunOn());
    EXPECT_FALSE(fs::exists(entry));
    autorun.SetAutorun(false);  // removing what is not there is silent
    autorun.SetAutorun(true);
    EXPECT_TRUE(autorun.IsAutorunOn());
    // Only the entry: the temporary file it was written through is gone.
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(config + "/autostart")) files.push_back(e.path().filename());
    EXPECT_EQ(files, std::vector<std::string>{"volten.desktop"});
}

TEST_F(XdgAutorunTest, WritingAgainTakesTheProgramsNewPathAndHiddenReadsAsOff) {
    XdgAutorun(MakeProgram(dir.File("old place"))).SetAutorun(true);
    const std::string moved = MakeProgram(dir.File("new place"));
    XdgAutorun autorun(moved);
    ASSERT_TRUE(autorun.IsAutorunOn());
    autorun.SetAutorun(true);
    EXPECT_EQ(ParseExec(ExecValue(entry)), std::vector<std::string>{moved});
    // Without a program given, the entry starts the running executable.
    XdgAutorun().SetAutorun(true);
    EXPECT_EQ(ParseExec(ExecValue(entry)), std::vector<std::string>{fs::read_symlink("/proc/self/exe").string()});
    // A desktop's settings switch an entry off with Hidden=true.
    test::WriteFile(entry, test::ReadFile(entry) + "Hidden=true\n");
    EXPECT_FALSE(autorun.IsAutorunOn());
}

TEST_F(XdgAutorunTest, WithoutXdgConfigHomeTheEntryIsInHomesConfigAndFailuresAreSilent) {
    const char* oldHome = std::getenv("HOME");
    const std::string home = oldHome ? oldHome : "";
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("HOME", dir.File("home").c_str(), 1);
    fs::create_directory(dir.File("home"));
    XdgAutorun autorun(MakeProgram(dir.File("bin")));
    autorun.SetAutorun(true);
    EXPECT_TRUE(fs::exists(dir.File("home/.config/autostart/volten.desktop")));
    EXPECT_EQ(fs::status(dir.File("home/.config")).permissions() & fs::perms::all, fs::perms::owner_all);
    // A config home that is a file: nothing can be written, nothing is thrown.
    test::WriteFile(dir.File("not a folder"), "");
    ::setenv("XDG_CONFIG_HOME", dir.File("not a folder").c_str(), 1);
    autorun.SetAutorun(true);
    EXPECT_FALSE(autorun.IsAutorunOn());
    autorun.SetAutorun(false);
    ::setenv("HOME", home.c_str(), 1);
}

// Program folders a desktop must start exactly: a blank, $, %, quotes of
// both kinds, a backslash, a backtick, shell characters, Chinese text.
const char* const kFolders[] = {
    "with space",      "dollar $HOME and ${PATH}",        "100% sure %f %u",
    "say \"hi\" it's", "back\\slash `tick` ~ #;&|<>*?()", "节能 \"$x\" 50%%",
};

TEST_F(XdgAutorunTest, TheEntryReadByTheSpecificationsRulesStartsExactlyTheProgram) {
    for (const char* folder : kFolders) {
        const std::string program = MakeProgram(dir.File(folder));
        XdgAutorun(program).SetAutorun(true);
        const std::vector<std::string> argv = ParseExec(ExecValue(entry));
        ASSERT_FALSE(argv.empty()) << folder;
        if (argv[0] == "sh") {
            // The form for a % in the path: the shell runs exactly its $0.
            EXPECT_EQ(argv, (std::vector<std::string>{"sh", "-c", "exec \"$0\"", program})) << folder;
        } else {
            EXPECT_EQ(argv, std::vector<std::string>{program}) << folder;
        }
        // Started from that argument vector, the program sees its own path and no argument.
        const std::string out = dir.File("out-parsed");
        fs::remove(out);
        EXPECT_EQ(test::RunProgram(argv, nullptr, {{"VOLTEN_AUTORUN_OUT", out}}), 0) << folder;
        EXPECT_EQ(test::ReadFile(out), program + "\n0\n") << folder;
    }
}

TEST_F(XdgAutorunTest, GioLaunchStartsExactlyTheProgram) {
    if (test::RunProgram({"gio", "version"}) != 0) GTEST_SKIP() << "gio (libglib2.0-bin) is not installed";
    int n = 0;
    for (const char* folder : kFolders) {
        const std::string program = MakeProgram(dir.File(folder));
        XdgAutorun(program).SetAutorun(true);
        const std::string out = dir.File("out-gio-" + std::to_string(n++));
        EXPECT_EQ(test::RunProgram({"gio", "launch", entry}, nullptr, {{"VOLTEN_AUTORUN_OUT", out}}), 0) << folder;
        // gio returns once the program is spawned; it writes when it runs.
        EXPECT_TRUE(test::WaitFor([&] {
            const std::string text = test::ReadFile(out);
            return std::count(text.begin(), text.end(), '\n') >= 2;
        })) << folder;
        EXPECT_EQ(test::ReadFile(out), program + "\n0\n") << folder << "\n" << test::ReadFile(entry);
    }
}

}  // namespace
}  // namespace volten
