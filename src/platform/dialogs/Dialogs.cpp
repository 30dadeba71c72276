/*
 * Routes every dialog through a replaceable Dialogs implementation and holds the helpers that save
 * dialogs share. current() gives the installed implementation, or a QtDialogs made on first use
 * and kept for the program's life.
 */
#include "platform/dialogs/Dialogs.h"

#include "platform/dialogs/DialogMessages.h"
#include "platform/dialogs/QtDialogs.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace dialogs {
namespace {
// Not owned. Whatever is installed must outlive its use through current().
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
    // Entries are read in description/pattern pairs, and a trailing description with no pattern is
    // dropped. For example, "Logs (*.hxe)|*.hxe;*.hxf" becomes "Logs (*.hxe *.hxf)", and
    // "Text|*.txt" becomes "Text (*.txt)".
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
    if (extension.isEmpty())
        return path;
    // Dots ending a name are no extension of their own ("x." is "x.pdf", not "x..pdf"). A name of
    // dots alone is left as it is.
    const qsizetype nameStart = path.lastIndexOf(u'/') + 1;
    qsizetype end = path.size();
    while (end > nameStart && path[end - 1] == u'.')
        --end;
    const QString name = end > nameStart ? path.left(end) : path;
    const QString ending = u'.' + extension;
    // The comparison ignores case, so "x.PDF" keeps its own spelling.
    return name.endsWith(ending, Qt::CaseInsensitive) ? name : name + ending;
}

QString replaceQuestion(const QString& path) {
    return QString(msg::ReplaceQuestion).arg(QFileInfo(path).fileName());
}

QString saveDialogTitle(const FileRequest& request) {
    return request.title.isEmpty() ? QString(msg::SaveTitle) : request.title;
}

} // namespace dialogs
