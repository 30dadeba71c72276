#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The rules of the two web views that need no window.
namespace help {

// The "Loading" animation: one tick at step (0 to 6) shows text and moves to next; the tick at
// step 6 ends a cycle of seven ticks.
struct AnimationTick {
    QString text;
    int next = 0;
    bool cycleEnd = false;
    bool operator==(const AnimationTick&) const = default;
};
AnimationTick animationTick(int step);

// The address box's history after a page at url is shown: url once, at the top, the other
// addresses in their order. An empty address never enters it.
QStringList historyAfter(const QStringList& history, const QString& url);

// Ctrl+Enter in the address box: a word becomes "http://www." word ".com".
QString completeAddress(const QString& word);

// An address from the settings file is taken only when it is an http or https address, and
// holds no encoded NUL ("%00").
bool isWebAddress(const QString& url);
// A typed address: http, https or file, a bare name taken as a web address; nothing for any
// other scheme.
std::optional<QString> typedAddress(const QString& text);

// The name of the local copy of a form: the last path segment of its address, without query
// or fragment, percent-decoded. Nothing when that is empty, "." or "..", or holds "/", "\" or
// a NUL, so the name can only ever be a file directly in the forms folder.
std::optional<QString> localCopyName(const QString& url);

} // namespace help
