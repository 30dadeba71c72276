#include "platform/dialogs/Dialogs.h"

#include "platform/dialogs/QtDialogs.h"

#include <QRegularExpression>
#include <QStringList>

namespace dialogs {
namespace {
Dialogs* installed = nullptr;
} // namespace

Dialogs& current() {
    if (installed)
        return *installed;
    static QtDialogs qtDialogs;
    return qtDialogs;
}

void install(Dialogs* dialogs) {
    installed = dialogs;
}

Answer msgBox(const QString& text, Buttons buttons, Icon icon, const QString& caption) {
    return current().message(text, buttons, icon, caption);
}

QString toQtFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // The description often already names the pattern, as in "Logs (*.hxe)".
        if (parts[i].contains(QLatin1Char('(')))
            out << QStringLiteral("%1").arg(parts[i]).replace(QRegularExpression(QStringLiteral("\\(.*\\)")),
                                                              QStringLiteral("(%1)").arg(patterns));
        else
            out << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
    }
    return out.join(QStringLiteral(";;"));
}

QString withExtension(const QString& path, const QString& extension) {
    const QString ending = u'.' + extension;
    return path.endsWith(ending, Qt::CaseInsensitive) ? path : path + ending;
}

} // namespace dialogs
