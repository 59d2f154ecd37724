// The component names from the registry and WMI. Wine answers with names of
// its own (its processor name from the host's, invented boards and disks); a
// real PC answers with its hardware's.
#include <gtest/gtest.h>

#include "hardware/win32/WmiComponentNames.h"

namespace volten {
namespace {

TEST(WmiComponentNames, TheProcessorNameComesFromTheRegistry) {
    EXPECT_FALSE(WmiComponentNames().GetProcessorName().empty());
}

TEST(WmiComponentNames, TheProgramsQueriesAnswerWithoutFailing) {
    WmiComponentNames names;
    const struct {
        const char* wmiClass;
        const char* property;
    } queries[] = {
        {"Win32_BaseBoard", "Manufacturer"},
        {"Win32_BaseBoard", "Product"},
        {"Win32_DiskDrive", "Model"},
        {"Win32_SoundDevice", "Caption"},
    };
    for (const auto& q : queries)
        EXPECT_NE(names.QueryWmiProperty(q.wmiClass, q.property), kUnknownComponent) << q.wmiClass << "." << q.property;
}

TEST(WmiComponentNames, AnUnknownClassOrANameThatIsNoIdentifierIsUnknown) {
    WmiComponentNames names;
    const struct {
        const char* wmiClass;
        const char* property;
    } cases[] = {
        {"Win32_NoSuchClassVolten", "Name"},
        {"Win32_BaseBoard WHERE Product='x'", "Product"},  // nothing but a class name goes into the query
        {"Win32_BaseBoard", "Product FROM x"},
        {"", "Product"},
        {"Win32_BaseBoard", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names.QueryWmiProperty(c.wmiClass, c.property), kUnknownComponent) << c.wmiClass << "." << c.property;
}

TEST(WmiComponentNames, AMissingPropertyOfAKnownClassIsEmpty) {
    EXPECT_EQ(WmiComponentNames().QueryWmiProperty("Win32_BaseBoard", "NoSuchPropertyVolten"), "");
}

}  // namespace
}  // namespace volten
