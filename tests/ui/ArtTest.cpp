// The pictures built into the program: each is there, draws at the size its
// place gives it, and leaves what lies outside its shape to the background.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "ui/Art.h"

namespace volten {
namespace {

QGuiApplication& App() {
    static int argc = 1;
    static char name[] = "art_tests";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    return app;
}

TEST(Art, EveryPictureIsThereAtItsSizeAndLeavesItsCornersClear) {
    App();
    const struct {
        const char* name;
        int side;  // the square the window gives it
    } pictures[] = {
        {"volten", 50},       {"row-energy", 16}, {"row-money", 16},   {"row-power", 16},
        {"row-life", 16},     {"row-oil", 16},    {"row-co2", 16},     {"entry-general", 39},
        {"entry-screen", 39}, {"entry-plan", 39}, {"entry-timer", 39}, {"clock", 48},
    };
    for (const auto& c : pictures) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(art::Exists(c.name));
        const QImage image = art::Picture(c.name, QSize(c.side, c.side)).toImage();
        ASSERT_EQ(image.size(), QSize(c.side, c.side));
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(image.pixel(c.side - 1, 0)), 0);
        int opaque = 0;
        for (int y = 0; y < c.side; ++y)
            for (int x = 0; x < c.side; ++x) opaque += qAlpha(image.pixel(x, y)) == 255;
        EXPECT_GT(opaque, c.side * c.side / 8);
    }
    // Sharp on a double-density screen: twice the pixels for the same logical size.
    const QPixmap sharp = art::Picture("row-energy", QSize(16, 16), 2);
    EXPECT_EQ(sharp.size(), QSize(32, 32));
    EXPECT_EQ(sharp.deviceIndependentSize(), QSizeF(16, 16));
    EXPECT_FALSE(art::Exists("no-such-picture"));
}

TEST(Art, TheProgramsIconComesAtTheTrayAndWindowSizes) {
    App();
    const QIcon icon = art::AppIcon();
    for (int side : {16, 22, 24, 32, 48, 64, 128}) {
        const QImage image = icon.pixmap(side, side).toImage();
        EXPECT_EQ(image.size(), QSize(side, side)) << side;
        // The logo's centre is drawn, its corner left clear.
        EXPECT_EQ(qAlpha(image.pixel(side / 2, side / 2)), 255) << side;
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << side;
    }
}

}  // namespace
}  // namespace volten
