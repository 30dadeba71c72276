/*
 * Turns a settings file into a list of strings in two steps: readSettingsText decodes its bytes,
 * then settingsItems cuts the text into lines and hands each line to lineItems, which appends that
 * line's items to one shared list.
 */
#include "platform/system/SettingsFile.h"

#include "platform/AppError.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace settingsfile {

namespace {

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Appends the items of one line (no line break in it) to items.
void lineItems(QStringView line, QStringList& items) {
    // Without this a blank line would add one empty item, since the loop below appends at least
    // once.
    if (line.trimmed().isEmpty())
        return;
    qsizetype pos = 0;
    const qsizetype end = line.size();
    while (true) {
        while (pos < end && isBlank(line[pos]))
            ++pos;
        qsizetype comma;
        // Example: `"a,b" x, c` gives "a,b", then the comma after x starts " c", which trims to
        // "c".
        if (pos < end && line[pos] == QLatin1Char('"')) {
            const qsizetype close = line.indexOf(QLatin1Char('"'), pos + 1);
            // The unclosed rest of the line is kept as it stands, blanks included.
            if (close < 0) {
                items.append(line.mid(pos + 1).toString());
                return;
            }
            items.append(line.mid(pos + 1, close - pos - 1).toString());
            comma = line.indexOf(QLatin1Char(','), close + 1);
        } else {
            comma = line.indexOf(QLatin1Char(','), pos);
            const qsizetype stop = comma < 0 ? end : comma;
            items.append(line.mid(pos, stop - pos).trimmed().toString());
        }
        // A trailing comma, as in "a,", yields a last empty item: pos reaches end and the next
        // pass appends an empty slice.
        if (comma < 0)
            return;
        pos = comma + 1;
    }
}

} // namespace

QString readSettingsText(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        throw AppError(ErrNo::FileNotFound, QStringLiteral("File not found"));
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        throw AppError(ErrNo::FileIo, QStringLiteral("Path/File access error"));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw AppError(ErrNo::FileIo, QStringLiteral("Path/File access error"));

    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // Any invalid UTF-8 sequence makes the whole file Latin-1, which maps every byte, so decoding
    // cannot fail.
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    // Latin-1 text cannot start with U+FEFF, so only a UTF-8 byte-order mark is dropped here.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QStringList settingsItems(QStringView text) {
    QStringList items;
    qsizetype start = 0;
    const qsizetype size = text.size();
    while (start < size) {
        qsizetype stop = start;
        while (stop < size && text[stop] != QLatin1Char('\r') && text[stop] != QLatin1Char('\n'))
            ++stop;
        lineItems(text.mid(start, stop - start), items);
        // CRLF is one line end; a lone CR or LF is one too.
        if (stop < size && text[stop] == QLatin1Char('\r') && stop + 1 < size &&
            text[stop + 1] == QLatin1Char('\n'))
            ++stop;
        // Example: in "a\r\nb" stop halts at the CR (1), steps to the LF (2), and the next line
        // starts at 3.
        start = stop + 1;
    }
    return items;
}

} // namespace settingsfile
