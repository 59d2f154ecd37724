#pragma once
// Text between the rules (UTF-8 std::string) and the windows (QString).
#include <QString>
#include <string>
#include <string_view>

namespace volten::ui {

inline QString Q(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline std::string Utf8(const QString& text) {
    return text.toStdString();
}

// A tip shown as the text it is: text that merely looks like markup is escaped
// rather than drawn as rich text; empty text gives no tip.
QString PlainTip(std::string_view text);

}  // namespace volten::ui
