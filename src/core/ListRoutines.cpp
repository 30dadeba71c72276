/*
 * Fills list combos from MasterConn and cuts keys back out of their item texts. Each filler clears
 * the combo, runs one query and adds one "key - description" item per row through addItems.
 * chooseListText then picks an item by exact text. A filler's failures, including a null combo,
 * are reported as minor errors and leave the combo as far as it got. LeftOfDash and RightOfDash
 * undo the item format, and the Parse routines pull the digits out of masked field texts. Today()
 * reads a replaceable clock held in one function-local static.
 */
#include "core/ListRoutines.h"

#include "platform/widgets/ListCombo.h"

#include <exception>

namespace mdlProgCode {
namespace {

TodayFunction& todaySource() {
    // As a function-local static, it is built on first use, so setTodayFunction and Today never
    // see it unbuilt.
    static TodayFunction today;
    return today;
}

const QString Separator = QStringLiteral(" - ");

// A list filler handed no list: the same failure as using an unset object.
void requireCombo(const ListCombo* combo) {
    // Throwing here sends a null combo into the filler's own catch, which reports it, instead of
    // dereferencing it.
    if (!combo)
        throw AppError(91, QStringLiteral("Object variable or With block variable not set"));
}

// Adds one item per row, joining the named columns; a NULL column adds nothing.
void addItems(ListCombo* combo, db::Recordset& rs, const std::function<QString(const db::Recordset&)>& item) {
    // Reads until eof. An empty result adds nothing, and since the combo was cleared first, the
    // list is left empty.
    while (!rs.eof()) {
        combo->AddItem(item(rs));
        rs.moveNext();
    }
}

// The digits that follow any leading non-digits within the first `width` characters.
QString leadingDigits(const QString& text, int width) {
    // For "AB12345" with width 4: the head is "AB12", the skip stops at index 2, and the digits
    // run to 4, giving "12". A head with no digits gives an empty string.
    const QString head = text.left(width);
    int i = 0;
    while (i < head.size() && !isDigit(head[i]))
        ++i;
    const int start = i;
    while (i < head.size() && isDigit(head[i]))
        ++i;
    return head.mid(start, i - start);
}

} // namespace

void setTodayFunction(TodayFunction today) {
    // Passing an empty function makes Today fall back to QDate::currentDate.
    todaySource() = std::move(today);
}

QDate Today() {
    const TodayFunction& today = todaySource();
    return today ? today() : QDate::currentDate();
}

void PopEventNumCbo(ListCombo* combo, bool showAll, const QString& keep) {
    try {
        requireCombo(combo);
        combo->Clear();
        // With today as D, the filter is date > D−2. Yesterday's events are listed, and those of
        // the day before are not.
        db::Recordset events =
            showAll
                ? MasterConn.query(QStringLiteral("SELECT eventnum, eventname FROM Tournys"))
                : MasterConn.query(QStringLiteral("SELECT eventnum, eventname FROM Tournys WHERE date > ?"),
                                   {Today().addDays(-2)});
        addItems(combo, events, [](const db::Recordset& rs) {
            return rs.text(QStringLiteral("eventnum")) + Separator + rs.text(QStringLiteral("eventname"));
        });

        // An empty keep returns here, so nothing is chosen and no click handler runs.
        if (keep.isEmpty())
            return;
        chooseListText(combo, keep);
    } catch (const AppError& e) {
        ReportMinorError(QStringLiteral("PopEventNumCbo"), e.description(), e.number());
    }
}

void chooseListText(ListCombo* combo, const QString& text) {
    // Linear scan. Only the first equal item is chosen, and the comparison is case-sensitive.
    for (int i = 0; i < combo->ListCount(); ++i)
        if (combo->List(i) == text) {
            combo->setListIndex(i); // runs the list's click handler, as a user's choice would
            return;
        }
}

void RefreshEventList(ListCombo* combo, bool showAll, const QString& keep) {
    PopEventNumCbo(combo, showAll, keep);
}

void RefreshClubList(ListCombo* combo) {
    // The text is read before the refill because Clear drops it. Passing false leaves the system
    // club out.
    const QString old = combo->Text();
    PopClubNumCbo(combo, false);
    chooseListText(combo, old);
}

void RefreshCaptainList(ListCombo* combo) {
    const QString old = combo->Text();
    PopCaptainCbo(combo);
    chooseListText(combo, old);
}

bool EventStillThere(const QString& eventnum) {
    // An empty number returns false without a query. A missing row makes scalar null.
    return !eventnum.isEmpty() &&
           !MasterConn.scalar(QStringLiteral("SELECT 1 FROM Tournys WHERE eventnum = ?"), {eventnum})
                .isNull();
}

void PopClubNumCbo(ListCombo* combo, bool systemClub) {
    try {
        requireCombo(combo);
        combo->Clear();
        // True lists every club. False filters out clubnum "000".
        db::Recordset clubs =
            systemClub
                ? MasterConn.query(QStringLiteral("SELECT clubnum, clubname FROM Clubs"))
                : MasterConn.query(QStringLiteral("SELECT clubnum, clubname FROM Clubs WHERE clubnum <> ?"),
                                   {QStringLiteral("000")});
        addItems(combo, clubs, [](const db::Recordset& rs) {
            return rs.text(QStringLiteral("clubnum")) + Separator + rs.text(QStringLiteral("clubname"));
        });
    } catch (const AppError& e) {
        ReportMinorError(QStringLiteral("PopClubNumCbo"), e.description(), e.number());
    }
}

void PopCaptainCbo(ListCombo* combo) {
    try {
        requireCombo(combo);
        combo->Clear();
        // Captain 1 is excluded. The number goes last in the item so RightOfDash can recover it.
        db::Recordset captains = MasterConn.query(
            QStringLiteral("SELECT capnum, capfname, caplname FROM Captains WHERE capnum <> ?"), {1});
        addItems(combo, captains, [](const db::Recordset& rs) {
            return rs.text(QStringLiteral("capfname")) + QLatin1Char(' ') +
                   rs.text(QStringLiteral("caplname")) + Separator + rs.text(QStringLiteral("capnum"));
        });
    } catch (const AppError& e) {
        ReportMinorError(QStringLiteral("PopCaptainCbo"), e.description(), e.number());
    }
}

QString LeftOfDash(const QString& text) {
    // "12 - Spring" has its hyphen at 3, so left(2) gives "12". Text with no hyphen comes back
    // whole.
    const int dash = text.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return text;
    // The blank before the hyphen is dropped; a hyphen in first or second place leaves nothing.
    return dash >= 2 ? text.left(dash - 1) : QString();
}

QString RightOfDash(const QString& text) {
    // The last hyphen is used, so a hyphen in a name does not matter. For "Ann Lee - 45", the
    // hyphen is at 8 and mid(10) gives "45". A hyphen in the last or second-last place gives
    // empty.
    const int dash = text.lastIndexOf(QLatin1Char('-'));
    if (dash < 0)
        return text;
    // The character right after the hyphen (the blank) is dropped.
    return dash + 2 < text.size() ? text.mid(dash + 2) : QString();
}

QString ParsePhone(const QString& text) {
    try {
        int start = 0;
        // For "Tel 555-1234 home", start stops at 4 and the blank at 12 ends it, giving
        // "555-1234". Text with no digit gives empty.
        while (start < text.size() && !isDigit(text[start]))
            ++start;
        if (start >= text.size())
            return QString();
        int end = text.indexOf(QLatin1Char(' '), start);
        if (end < 0)
            end = text.size();
        return text.mid(start, end - start);
    } catch (const std::exception& e) {
        ReportMinorError(QStringLiteral("ParsePhone(") + text + QLatin1Char(')'),
                         QString::fromLocal8Bit(e.what()), 0);
        return QString();
    }
}

QString ParseClubNum(const QString& text) {
    try {
        return leadingDigits(text, 4);
    } catch (const std::exception& e) {
        // Unlike ParsePhone and ParseJumpHt, a failure here goes to the critical reporter.
        ReportCriticalError(QStringLiteral("ParseClubNum(") + text + QLatin1Char(')'),
                            QString::fromLocal8Bit(e.what()), 0);
        return QString();
    }
}

QString ParseCRN(const QString& text) {
    try {
        return leadingDigits(text, 6);
    } catch (const std::exception& e) {
        ReportCriticalError(QStringLiteral("ParseCRN(") + text + QLatin1Char(')'),
                            QString::fromLocal8Bit(e.what()), 0);
        return QString();
    }
}

QString ParseJumpHt(const QString& text) {
    try {
        QString digits;
        // Every digit among the first two characters counts, not just leading ones. "a7" gives
        // "7", and "5'" gives "5".
        for (QChar c : text.left(2))
            if (isDigit(c))
                digits += c;
        return digits;
    } catch (const std::exception& e) {
        ReportMinorError(QStringLiteral("ParseJumpHt(") + text + QLatin1Char(')'),
                         QString::fromLocal8Bit(e.what()), 0);
        return QString();
    }
}

} // namespace mdlProgCode
