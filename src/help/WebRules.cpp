/*
 * Holds the window-free rules of the two web views as pure functions of their arguments. They
 * cover the Loading animation's step arithmetic, the order of the address-box history, address
 * completion, the checks deciding which addresses are loaded, and the local file name a form
 * address maps to.
 */
#include "help/WebRules.h"

#include "help/WebMessages.h"

#include <QRegularExpression>
#include <QUrl>

namespace help {

namespace {

constexpr int LastStep = 6;

bool hasScheme(const QUrl& url, std::initializer_list<const char*> schemes) {
    for (const char* scheme : schemes)
        if (url.scheme() == QLatin1String(scheme))
            return true;
    return false;
}

} // namespace

AnimationTick animationTick(int step) {
    // Out-of-range steps are clamped: -3 shows "Loading" and moves to 1; step 2 shows "Loading.."
    // and moves to 3; step 6 shows six dots, returns to 0 and ends the cycle.
    const int dots = qBound(0, step, LastStep);
    AnimationTick tick{QString(webmsg::Loading) + QString(dots, QLatin1Char('.')), dots + 1, false};
    if (dots == LastStep) {
        tick.next = 0;
        tick.cycleEnd = true;
    }
    return tick;
}

QStringList historyAfter(const QStringList& history, const QString& url) {
    if (url.isEmpty())
        return history;
    QStringList out = history;
    // removeOne drops the first equal entry before the address goes first: ["b","a"] with "a"
    // becomes ["a","b"].
    out.removeOne(url);
    out.prepend(url);
    return out;
}

QString completeAddress(const QString& word) {
    return QStringLiteral("http://www.") + word + QStringLiteral(".com");
}

bool isWebAddress(const QString& url) {
    const QUrl parsed(url, QUrl::StrictMode);
    // An encoded NUL names nothing a server or a local copy can have; the engine shows a blank
    // page for it without a word.
    return parsed.isValid() && hasScheme(parsed, {"http", "https"}) && !parsed.host().isEmpty() &&
           !url.contains(QLatin1String("%00"));
}

std::optional<QString> typedAddress(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // fromUserInput gives a bare name a scheme, so "example.com" comes back as an http address
    // with that host.
    const QUrl parsed = QUrl::fromUserInput(trimmed);
    if (!parsed.isValid())
        return std::nullopt;
    if (hasScheme(parsed, {"file"}) || (hasScheme(parsed, {"http", "https"}) && !parsed.host().isEmpty()))
        return parsed.toString();
    return std::nullopt;
}

std::optional<QString> localCopyName(const QString& url) {
    QString path = url;
    // Cuts at the first "?" or "#" before taking the last segment, so ".../f/form%201.pdf?x=1"
    // gives "form 1.pdf"; a "%2F" decodes to "/" and is refused.
    const qsizetype end = path.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (end >= 0)
        path.truncate(end);
    const QString name = QUrl::fromPercentEncoding(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).toUtf8());
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        return std::nullopt;
    return name;
}

} // namespace help
