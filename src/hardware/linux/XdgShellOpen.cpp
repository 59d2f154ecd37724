/*
 * Hands the target to xdg-open as a detached process. Empty or line-broken targets are refused,
 * text without a scheme becomes an absolute path, and the child's output goes to the null device.
 */
#include "hardware/linux/XdgShellOpen.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

namespace volten {

bool XdgShellOpen::OpenWithDefaultProgram(const std::string& target) {
    if (target.empty() || target.find_first_of("\r\n") != std::string::npos) return false;
    QString arg = QString::fromStdString(target);
    // The scheme needs two or more characters before the colon: "ab:x" matches, while "a:x" stays
    // a path.
    static const QRegularExpression kScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (!kScheme.match(arg).hasMatch()) arg = QDir::current().absoluteFilePath(arg);
    QProcess process;
    process.setProgram(QStringLiteral("xdg-open"));
    process.setArguments({arg});
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

}  // namespace volten
