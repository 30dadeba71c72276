/*
 * Counts and cuts text at grapheme boundaries, never splitting a character made of several code
 * units.
 */
#include "core/TextRules.h"

#include <QTextBoundaryFinder>

namespace textrules {

int visibleLength(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString cutToLength(const QString& text, int maxLength) {
    // A text no longer in code units than the limit cannot hold more graphemes than that, so it is
    // returned whole.
    if (maxLength <= 0 || text.size() <= maxLength)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int count = 0; count < maxLength; ++count) {
        const qsizetype next = finder.toNextBoundary();
        if (next == -1)
            break;
        end = next;
    }
    return text.left(end);
}

} // namespace textrules
