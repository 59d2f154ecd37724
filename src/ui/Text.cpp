/*
 * Turns UTF-8 text into a tip that Qt shows as plain text.
 */
#include "ui/Text.h"

#include <QTextDocument>

namespace volten::ui {

QString PlainTip(std::string_view text) {
    return text.empty() ? QString() : Qt::convertFromPlainText(Q(text), Qt::WhiteSpaceNormal);
}

}  // namespace volten::ui
