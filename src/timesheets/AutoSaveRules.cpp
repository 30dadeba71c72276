/*
 * Reads the auto-save naming settings from the Autonamedata table and turns them, with one
 * workbook's values, into a file name and a path. readAutoNamePattern supplies the four field
 * codes, the delimiter code and the folder. autoSaveFileName maps each code to a cleaned value and
 * joins the parts, and autoSavePath puts the folder in front.
 */
#include "timesheets/AutoSaveRules.h"

#include "platform/AppError.h"

namespace timesheets {

AutoNamePattern readAutoNamePattern(db::Connection& conn) {
    db::Recordset rs = conn.query(QStringLiteral("select * from Autonamedata"));
    // Three rows are needed because the folder is in the third row, and seven columns because
    // codes are read up to column 6.
    if (rs.recordCount() < 3 || rs.fieldCount() < 7)
        throw AppError(ErrNo::BadRecordNumber,
                       QStringLiteral("The automatic file-name settings (Autonamedata) are incomplete."));
    AutoNamePattern pattern;
    rs.moveFirst();
    // Columns 2 to 5 of the first row hold the field codes in name order, and column 6 holds the
    // delimiter code.
    for (int i = 0; i < 4; ++i)
        pattern.fields[std::size_t(i)] = rs.value(2 + i).toInt();
    pattern.delimiter = rs.value(6).toInt();
    // Zero-based, so this is the third row; its column 1 holds the folder.
    rs.moveTo(2);
    pattern.folder = rs.text(1);
    rs.close();
    return pattern;
}

QString cleanNamePart(const QString& value) {
    QString out = value;
    for (QChar& c : out)
        if (c == u'/' || c.category() == QChar::Other_Control)
            c = u'-';
    return out;
}

namespace {

QString valueOf(int code, const AutoNameValues& v) {
    switch (code) {
    case 1:
        return cleanNamePart(v.eventNum);
    case 2:
        return cleanNamePart(v.eventName);
    case 3:
        return cleanNamePart(v.classDivision);
    case 4:
        return cleanNamePart(v.sheetType);
    default:
        // Reached here only for code 0, because autoSaveFileName turns every other unknown code
        // into 0.
        return QStringLiteral("None");
    }
}

QString delimiterOf(int code) {
    switch (code) {
    case 0:
        return QStringLiteral(" ");
    case 1:
        return QStringLiteral(" - ");
    case 2:
        return QStringLiteral("_");
    default:
        return {};
    }
}

} // namespace

QString autoSaveFileName(const AutoNamePattern& pattern, const AutoNameValues& values,
                         const QString& extension) {
    std::array<int, 4> codes{};
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const int code = pattern.fields[i];
        codes[i] = code >= 1 && code <= 4 ? code : 0; // codes outside 0 to 4 count as 0
    }
    // used ends as the one-based position of the last nonzero code, so trailing zeros are dropped.
    // For example, fields {1, 0, 2, 0} give three parts: the event number, "None" and the event
    // name.
    int used = 0;
    for (int i = 0; i < 4; ++i)
        if (codes[std::size_t(i)] != 0)
            used = i + 1;
    if (used == 0)
        return {};
    QStringList parts;
    for (int i = 0; i < used; ++i)
        parts << valueOf(codes[std::size_t(i)], values);
    // With delimiter 2 and extension "xls", that example reads "12_None_Spring.xls".
    return parts.join(delimiterOf(pattern.delimiter)) + u'.' + extension;
}

QString autoSavePath(const AutoNamePattern& pattern, const AutoNameValues& values, const QString& extension) {
    const QString name = autoSaveFileName(pattern, values, extension);
    if (name.isEmpty() || pattern.folder.isEmpty())
        return {};
    return pattern.folder.endsWith(u'/') ? pattern.folder + name : pattern.folder + u'/' + name;
}

} // namespace timesheets
