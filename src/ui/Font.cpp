/*
 * Picks the program's fonts: the Chinese families at a pixel size, and a window font chosen by the
 * locale's language and territory.
 */
#include "ui/Font.h"

namespace volten::ui {

QStringList ChineseFamilies() {
    return {QString::fromUtf8("宋体"), "Noto Sans CJK SC", "Noto Sans CJK", "WenQuanYi Micro Hei",
            "Droid Sans Fallback"};
}

QFont UiFont(int pixelSize, bool bold) {
    QFont f;
    f.setFamilies(ChineseFamilies());
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

QFont WindowFont(const QLocale& locale, ChineseLocales chinese) {
    const bool prc = locale.territory() == QLocale::China;
    const bool taiwan = locale.territory() == QLocale::Taiwan && chinese == ChineseLocales::PrcAndTaiwan;
    // Both language and territory must match: English in China, or Chinese in Taiwan under
    // ChineseLocales::Prc, gets Tahoma.
    if (locale.language() == QLocale::Chinese && (prc || taiwan)) return UiFont(12);
    QFont f;
    f.setFamilies(QStringList{"Tahoma"} + ChineseFamilies());
    f.setPointSize(8);
    return f;
}

}  // namespace volten::ui
