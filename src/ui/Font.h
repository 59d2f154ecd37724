#pragma once
// The program's one font rule: "宋体" where the user's locale is Chinese, with
// the CJK fonts that show Chinese on Linux after it; elsewhere Tahoma 8 points
// with the same list behind it for the Chinese text.
#include <QFont>
#include <QLocale>
#include <QStringList>

namespace volten::ui {

// "宋体" first, then the CJK families a Linux desktop has.
QStringList ChineseFamilies();

// The Chinese families at a pixel size.
QFont UiFont(int pixelSize, bool bold = false);

// Which Chinese locales take "宋体": the PRC alone (the dialogs), or the PRC and
// Taiwan (the main window).
enum class ChineseLocales { Prc, PrcAndTaiwan };

// A window's font by the user's locale: "宋体" 12 pixels (9 points) for the
// Chinese locales given, else Tahoma 8 points.
QFont WindowFont(const QLocale& locale, ChineseLocales chinese = ChineseLocales::Prc);

}  // namespace volten::ui
