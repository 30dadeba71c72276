#include "official/UpdateRules.h"

#include <algorithm>

namespace official {

QString classWord(int classCode) {
    static const char* const words[] = {"Regular", "Multibreed", "Open", "Veterans"};
    return classCode >= 0 && classCode <= 3 ? QString::fromLatin1(words[classCode]) : QString();
}

std::vector<DivisionItem> eventDivisions(db::Connection& conn, const QString& eventNum) {
    db::Recordset rs =
        conn.query(QStringLiteral("SELECT divisionnum, class FROM Divisions WHERE eventnum = ?"), {eventNum});
    std::vector<DivisionItem> out;
    for (const auto& row : rs.rows()) {
        DivisionItem d;
        d.divisionNum = row[0].toInt();
        d.classCode = row[1].toInt();
        d.text = classWord(d.classCode) + u' ' + QString::number(d.divisionNum);
        out.push_back(d);
    }
    std::stable_sort(out.begin(), out.end(), [](const DivisionItem& a, const DivisionItem& b) {
        return QString::compare(a.text, b.text, Qt::CaseInsensitive) < 0;
    });
    return out;
}

std::vector<TeamItem> divisionTeams(db::Connection& conn, const QString& eventNum, int classCode,
                                    int divisionNum) {
    db::Recordset rs = conn.query(QStringLiteral("SELECT teamnum, teamname FROM Teams WHERE eventnum = ? AND "
                                                 "class = ? AND divisionnum = ? ORDER BY teamname, teamnum"),
                                  {eventNum, classCode, divisionNum});
    std::vector<TeamItem> out;
    for (const auto& row : rs.rows())
        out.push_back({row[0].toInt(), row[1].toString()});
    return out;
}

std::optional<UpdateTeam> updateTeam(db::Connection& conn, const QString& eventNum, int teamNum) {
    db::Recordset rs = conn.query(
        QStringLiteral(
            "SELECT t.teamnum, t.teamalias, d.bo FROM Teams t JOIN Divisions d ON d.eventnum = "
            "t.eventnum AND d.class = t.class AND d.divisionnum = t.divisionnum WHERE t.eventnum = ? "
            "AND t.teamnum = ?"),
        {eventNum, teamNum});
    if (rs.recordCount() == 0)
        return std::nullopt;
    const auto& row = rs.rows().front();
    return UpdateTeam{row[0].toInt(), row[1].toString(), row[2].toDouble()};
}

SheetKind sheetKind(const QString& a3) {
    if (a3 == u"C.2")
        return SheetKind::Official;
    if (a3 == u"Judge")
        return SheetKind::Enhanced;
    return SheetKind::Unknown;
}

PageTwo pageTwoOf(SheetKind kind) {
    // Official page 2 fills rows 68 to 135 and repeats "C.2" in A70; the enhanced page 2 starts
    // 76 rows down, with "Judge" in A79.
    return kind == SheetKind::Official ? PageTwo{68, 70, "C.2"} : PageTwo{77, 79, "Judge"};
}

} // namespace official
