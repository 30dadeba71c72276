#include "AppSession.h"
#include "ReportFixture.h"
#include "XlsxReader.h"
#include "core/mdlProgCode.h"
#include "platform/widgets/ListCombo.h"
#include "platform/workbook/Workbook.h"
#include "reports/ReportDefinitions.h"
#include "reports/ReportMessages.h"
#include "reports/ScheduleExportRules.h"
#include "reports/frmReports.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace reportfixture;
using dialogs::Answer;

namespace {

QString s(const char* text) {
    return QString::fromUtf8(text);
}

db::Connection& master() {
    return mdlProgCode::MasterConn;
}

} // namespace

class ScheduleExportTest : public QObject, FormSession {
    Q_OBJECT

    QPointer<frmReports> form;
    QTemporaryDir out;

    void pick(const QString& eventnum) { chooseListItem(form->cboEventNum, eventnum); }
    void exportSchedule() { form->cmdExportRS->click(); }
    QStringList written() const { return QDir(out.path()).entryList(QDir::Files); }

private slots:
    void init() {
        openSession();
        write(master());
        form = new frmReports;
        QVERIFY(form);
        QVERIFY(loadActive(form));
    }

    void cleanup() {
        frmReports* f = form.data();
        deleteForm(f);
        for (const QString& name : written())
            QFile::remove(out.filePath(name));
        const QStringList unexpected = closeSession();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(s("\n"))));
    }

    void writesTheScheduleAsTyped() {
        master().execute(s("INSERT INTO RS (eventnum, racenum, class, divisionnum, teamleft, teamright)"
                           " VALUES (?, 4, 3, 2, '=SUM(1)', '1/2/2026')"),
                         {Day2});
        pick(Day2);
        form->optDivs->click();
        form->chkGroupTeam->click();
        const QString path = out.filePath(s("schedule.xlsx"));
        script->answerFile(path);
        exportSchedule();
        checkBoxes({});
        QVERIFY(form->optGenRS->isChecked());
        QVERIFY(!form->chkGroupTeam->isChecked());
        QVERIFY(QFile::exists(path));
        QCOMPARE(script->shown().size(), 1);
        const QString sheet = reports::scheduleSheetName(day1Date().addDays(1));
        QCOMPARE(script->shown().at(0).request.fileName, sheet);
        if (QLocale::system().language() == QLocale::English || QLocale::system().language() == QLocale::C)
            QCOMPARE(sheet, s("RS-") + QLocale(QLocale::English).toString(day1Date().addDays(1), s("dddd")));

        const XlsxFile file(path);
        QCOMPARE(file.sheetNames(), QStringList{sheet});
        QCOMPARE(file.cell(sheet, s("A1")).value, s("Spring Fling Day Two"));
        QCOMPARE(file.cell(sheet, s("A2")).value, reports::longDate(day1Date().addDays(1)));
        for (const char* a : {"A1", "A2"}) {
            QVERIFY(file.format(sheet, s(a)).bold);
            QCOMPARE(file.format(sheet, s(a)).fontSize, 14.0);
        }
        const char* heads[] = {"Race", "Div", "Left", "Right"};
        const char* headCells[] = {"A3", "B3", "C3", "D3"};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(file.cell(sheet, s(headCells[i])).value, s(heads[i]));
            QVERIFY(file.format(sheet, s(headCells[i])).bold);
            QCOMPARE(file.format(sheet, s(headCells[i])).fontSize, 12.0);
        }
        QCOMPARE(file.format(sheet, s("C3")).hAlign, s("center"));
        QCOMPARE(file.format(sheet, s("D3")).hAlign, s("center"));
        QVERIFY(file.merges(sheet).contains(s("A1:D1")));
        QVERIFY(file.merges(sheet).contains(s("A2:D2")));
        // Races by number; the number is a number, every other field text.
        QStringList numbers;
        for (int r = 4; r <= 9; ++r) {
            const XlsxFile::Cell c = file.cell(sheet, s("A%1").arg(r));
            QVERIFY(c.type.isEmpty() || c.type == s("n"));
            numbers << c.value;
        }
        QCOMPARE(numbers, (QStringList{s("1"), s("1"), s("2"), s("2"), s("3"), s("4")}));
        QCOMPARE(file.cell(sheet, s("A10")).exists, false);
        QCOMPARE(file.cell(sheet, s("B8")).value, s("R9"));
        QCOMPARE(file.cell(sheet, s("B9")).value, s("V2"));
        const XlsxFile::Cell formula = file.cell(sheet, s("C9"));
        QCOMPARE(formula.value, s("=SUM(1)"));
        QVERIFY(formula.formula.isEmpty());
        QVERIFY(formula.type == s("s") || formula.type == s("inlineStr") || formula.type == s("str"));
        QCOMPARE(file.cell(sheet, s("D9")).value, s("1/2/2026"));
        QCOMPARE(file.format(sheet, s("A5")).hAlign, s("center"));
        QMap<int, double> widths;
        for (pugi::xml_node c : file.sheetXml(sheet).child("worksheet").child("cols").children("col"))
            for (int col = c.attribute("min").as_int(); col <= c.attribute("max").as_int() && col <= 4; ++col)
                widths[col] = c.attribute("width").as_double();
        QCOMPARE(widths.size(), 4);
        QVERIFY(widths[1] >= 5 && widths[1] < 6);
        QVERIFY(widths[2] >= 4 && widths[2] < 5);
        QVERIFY(widths[3] >= 38.57 && widths[3] < 39.6);
        QCOMPARE(widths[3], widths[4]);
        QVERIFY(file.workbookXml().child("workbook").child("workbookProtection"));

        // Another reader opens it and sees the texts as typed.
        const QList<QStringList> rows = libreOfficeSheets(path).value(sheet);
        QVERIFY(rows.size() >= 9);
        QCOMPARE(rows.at(0).value(0), s("Spring Fling Day Two"));
        QCOMPARE(rows.at(8).value(2), s("=SUM(1)"));
        QCOMPARE(rows.at(8).value(3), s("1/2/2026"));
    }

    void cancelWritesNothing() {
        pick(Day2);
        script->answerFile(std::nullopt);
        exportSchedule();
        checkBoxes({});
        QVERIFY(written().isEmpty());
        QVERIFY(form->optGenRS->isChecked());
        QVERIFY(!mdlProgCode::xlBook);
    }

    void noEventDoesNothing() {
        exportSchedule();
        checkBoxes({});
        QVERIFY(script->shown().isEmpty());
        QVERIFY(!form->optGenRS->isChecked());
    }

    void anEventDeletedMeanwhileCountsAsNone() {
        pick(Day1);
        master().execute(s("DELETE FROM Tournys WHERE eventnum = ?"), {Day1});
        script->answer(Answer::Ok);
        exportSchedule();
        checkBoxes({QString(msg::reports::MustSelectEvent)});
        QVERIFY(written().isEmpty());
    }
};

QTEST_MAIN(ScheduleExportTest)
#include "scheduleexport_guitest.moc"
