// The Run value of the current user, round-tripped in the registry (the test
// run's own Wine prefix).
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>

#include "config/Utf16.h"
#include "hardware/win32/RegistryAutorun.h"

namespace volten {
namespace {

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

std::optional<std::wstring> RunValue() {
    wchar_t data[1024] = {};
    DWORD size = sizeof data;
    DWORD type = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, kRunKey, L"Volten", RRF_RT_ANY, &type, data, &size) != ERROR_SUCCESS)
        return std::nullopt;
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    return std::wstring(data);
}

std::wstring OwnPath() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

class RegistryAutorunTest : public ::testing::Test {
protected:
    void SetUp() override { RegistryAutorun().SetAutorun(false); }
    void TearDown() override { RegistryAutorun().SetAutorun(false); }
};

TEST_F(RegistryAutorunTest, OnWritesTheRunningProgramQuotedAndOffDeletesIt) {
    RegistryAutorun autorun;
    EXPECT_FALSE(autorun.IsAutorunOn());
    autorun.SetAutorun(true);
    EXPECT_TRUE(autorun.IsAutorunOn());
    EXPECT_EQ(RunValue(), L"\"" + OwnPath() + L"\"");
    autorun.SetAutorun(true);  // on again: written again, still one value
    EXPECT_EQ(RunValue(), L"\"" + OwnPath() + L"\"");
    autorun.SetAutorun(false);
    EXPECT_FALSE(autorun.IsAutorunOn());
    EXPECT_EQ(RunValue(), std::nullopt);
    autorun.SetAutorun(false);  // off when off: nothing to delete, nothing breaks
    EXPECT_FALSE(autorun.IsAutorunOn());
}

TEST_F(RegistryAutorunTest, APathWithSpacesAndChineseIsStoredWholeInUtf16) {
    // "C:\Program Files\沃腾星\volten.exe": unquoted, Windows would try "C:\Program.exe" first.
    const std::string program = "C:\\Program Files\\\xe6\xb2\x83\xe8\x85\xbe\xe6\x98\x9f\\volten.exe";
    RegistryAutorun autorun(program);
    autorun.SetAutorun(true);
    EXPECT_EQ(RunValue(), L"\"C:\\Program Files\\\u6c83\u817e\u661f\\volten.exe\"");
    EXPECT_TRUE(RegistryAutorun().IsAutorunOn());
}

TEST_F(RegistryAutorunTest, AValueWrittenByHandCountsAsOn) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const wchar_t data[] = L"C:\\old\\volten.exe";
    RegSetValueExW(key, L"Volten", 0, REG_SZ, reinterpret_cast<const BYTE*>(data), sizeof data);
    RegCloseKey(key);
    RegistryAutorun autorun;
    EXPECT_TRUE(autorun.IsAutorunOn());
    autorun.SetAutorun(true);  // a moved program writes its new path
    EXPECT_EQ(RunValue(), L"\"" + OwnPath() + L"\"");
}

}  // namespace
}  // namespace volten
