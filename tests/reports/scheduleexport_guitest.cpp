/*
 * Drives the reports window's racing-schedule export end to end. Each test opens a session, fills
 * the master database from the report fixture and loads frmReports. It then picks an event, clicks
 * the export button and lets the scripted dialogs answer the file prompt and any message box. The
 * written workbook is read back with XlsxReader, and once through LibreOffice, to check its sheet
 * name, title rows, header formatting, merges, cell types, column widths and protection. cleanup
 * deletes the form, removes every file left in the temporary directory and fails the test if
 * closeSession reports anything unexpected.
 */
#include "AppSession.h"
#include "ReportFixture.h"
#include "SaveCases.h"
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

// Shortcut to the program's global master connection, which the fixture fills and the tests query
// and change directly.
db::Connection& master() {
    return mdlProgCode::MasterConn;
}

} // namespace

class ScheduleExportTest : public QObject, FormSession {
    Q_OBJECT

    QPointer<frmReports> form;
    // Every export in these tests is aimed at this directory; written() lists its files and
    // cleanup empties it, so each test starts with none.
    QTemporaryDir out;

    // The result says whether the event could be chosen in the combo; nodiscard makes every caller
    // check it.
    [[nodiscard]] bool pick(const QString& eventnum) { return chooseListItem(form->cboEventNum, eventnum); }
    void exportSchedule() { form->cmdExportRS->click(); }
    QStringList written() const { return QDir(out.path()).entryList(QDir::Files); }

private slots:
    void init() {
        openSession();
        // The database is filled before the form is created, so the form's event list is read from
        // the fixture data.
        write(master());
        form = new frmReports;
        QVERIFY(form);
        QVERIFY(loadActive(form));
    }

    void cleanup() {
        // The raw pointer is taken first because the QPointer turns null once the form is
        // destroyed.
        frmReports* f = form.data();
        deleteForm(f);
        for (const QString& name : written())
            QFile::remove(out.filePath(name));
        // closeSession returns every dialog or message the session saw but no test expected; any
        // entry fails the test.
        const QStringList unexpected = closeSession();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QString("\n"))));
    }

    void writesTheScheduleAsTyped() {
        // One extra race whose team texts look like a formula and a date; later checks require
        // both to come out as typed text, not as a formula or a converted date.
        master().execute(QString("INSERT INTO RS (eventnum, racenum, class, divisionnum, teamleft, teamright)"
                                 " VALUES (?, 4, 3, 2, '=SUM(1)', '1/2/2026')"),
                         {Day2});
        QVERIFY(pick(Day2));
        // Both options are changed here only to prove the export resets them: afterwards the
        // general schedule option is checked and group-by-team is cleared.
        form->optDivs->click();
        form->chkGroupTeam->click();
        const QString path = out.filePath(QString("schedule.xlsx"));
        script->answerFile(path);
        exportSchedule();
        // A successful export shows no message box.
        QVERIFY(checkBoxes({}));
        QVERIFY(form->optGenRS->isChecked());
        QVERIFY(!form->chkGroupTeam->isChecked());
        QVERIFY(QFile::exists(path));
        // Exactly one file dialog was shown, and it offered the sheet name as the file name.
        QCOMPARE(script->shown().size(), 1);
        const QString sheet = reports::scheduleSheetName(day1Date().addDays(1));
        QCOMPARE(script->shown().at(0).request.fileName, sheet);
        // The English weekday spelling is checked only when the system locale is English or C,
        // because the sheet name is built under the system locale.
        if (QLocale::system().language() == QLocale::English || QLocale::system().language() == QLocale::C)
            QCOMPARE(sheet, QString("RS-") +
                                QLocale(QLocale::English).toString(day1Date().addDays(1), QString("dddd")));

        const XlsxFile file(path);
        QCOMPARE(file.sheetNames(), QStringList{sheet});
        QCOMPARE(file.cell(sheet, QString("A1")).value, QString("Spring Fling Day Two"));
        QCOMPARE(file.cell(sheet, QString("A2")).value, reports::longDate(day1Date().addDays(1)));
        for (const char* a : {"A1", "A2"}) {
            QVERIFY(file.format(sheet, QString(a)).bold);
            QCOMPARE(file.format(sheet, QString(a)).fontSize, 14.0);
        }
        const char* heads[] = {"Race", "Div", "Left", "Right"};
        const char* headCells[] = {"A3", "B3", "C3", "D3"};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(file.cell(sheet, QString(headCells[i])).value, QString(heads[i]));
            QVERIFY(file.format(sheet, QString(headCells[i])).bold);
            QCOMPARE(file.format(sheet, QString(headCells[i])).fontSize, 12.0);
        }
        QCOMPARE(file.format(sheet, QString("C3")).hAlign, QString("center"));
        QCOMPARE(file.format(sheet, QString("D3")).hAlign, QString("center"));
        QVERIFY(file.merges(sheet).contains(QString("A1:D1")));
        QVERIFY(file.merges(sheet).contains(QString("A2:D2")));
        // Races by number; the number is a number, every other field text.
        QStringList numbers;
        // Rows 4 to 9 hold six races; a cell with no type attribute counts as numeric, the default
        // in the xlsx format.
        for (int r = 4; r <= 9; ++r) {
            const XlsxFile::Cell c = file.cell(sheet, QString("A%1").arg(r));
            QVERIFY(c.type.isEmpty() || c.type == QString("n"));
            numbers << c.value;
        }
        QCOMPARE(numbers, (QStringList{QString("1"), QString("1"), QString("2"), QString("2"), QString("3"),
                                       QString("4")}));
        // Row 10 must not exist, so nothing is written after the last race.
        QCOMPARE(file.cell(sheet, QString("A10")).exists, false);
        QCOMPARE(file.cell(sheet, QString("B8")).value, QString("R9"));
        QCOMPARE(file.cell(sheet, QString("B9")).value, QString("V2"));
        const XlsxFile::Cell formula = file.cell(sheet, QString("C9"));
        QCOMPARE(formula.value, QString("=SUM(1)"));
        // The formula-looking text is stored as a value with no formula element, so a spreadsheet
        // shows it instead of evaluating it.
        QVERIFY(formula.formula.isEmpty());
        QVERIFY(formula.type == QString("s") || formula.type == QString("inlineStr") ||
                formula.type == QString("str"));
        QCOMPARE(file.cell(sheet, QString("D9")).value, QString("1/2/2026"));
        QCOMPARE(file.format(sheet, QString("A5")).hAlign, QString("center"));
        QMap<int, double> widths;
        // Collects the widths of columns 1 to 4 from the sheet's col elements, each of which may
        // cover a min..max range of columns.
        for (pugi::xml_node c : file.sheetXml(sheet).child("worksheet").child("cols").children("col"))
            for (int col = c.attribute("min").as_int(); col <= c.attribute("max").as_int() && col <= 4; ++col)
                widths[col] = c.attribute("width").as_double();
        QCOMPARE(widths.size(), 4);
        QVERIFY(widths[1] >= 5 && widths[1] < 6);
        QVERIFY(widths[2] >= 4 && widths[2] < 5);
        // The two team columns are about 39 characters wide and equal to each other.
        QVERIFY(widths[3] >= 38.57 && widths[3] < 39.6);
        QCOMPARE(widths[3], widths[4]);
        // The workbook must carry a workbookProtection element.
        QVERIFY(file.workbookXml().child("workbook").child("workbookProtection"));

        // Another reader opens it and sees the texts as typed.
        const QList<QStringList> rows = libreOfficeSheets(path).value(sheet);
        QVERIFY(rows.size() >= 9);
        QCOMPARE(rows.at(0).value(0), QString("Spring Fling Day Two"));
        QCOMPARE(rows.at(8).value(2), QString("=SUM(1)"));
        QCOMPARE(rows.at(8).value(3), QString("1/2/2026"));
    }

    void cancelWritesNothing() {
        QVERIFY(pick(Day2));
        // nullopt answers the save dialog as cancelled.
        script->answerFile(std::nullopt);
        exportSchedule();
        QVERIFY(checkBoxes({}));
        QVERIFY(written().isEmpty());
        QVERIFY(form->optGenRS->isChecked());
        // After a cancelled export the global workbook pointer is null again.
        QVERIFY(!mdlProgCode::xlBook);
    }

    // The export asks before it replaces the book it writes, the name offered or typed with or
    // without its extension; No writes nothing.
    void asksAboutTheBookItWrites() {
        QVERIFY(pick(Day2));
        // SaveSite describes the save dialog the export should raise; everySaveCaseFaults runs
        // each replace-or-keep case through it and returns one text per failed case.
        fixtures::SaveSite site;
        site.folder = out.path();
        site.extension = QString(".xlsx");
        site.offered = reports::scheduleSheetName(day1Date().addDays(1)) + site.extension;
        site.title = QString("Save As");
        site.save = [this] { exportSchedule(); };
        const QStringList faults = fixtures::everySaveCaseFaults(*script, site);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QString("\n"))));
        QVERIFY(!mdlProgCode::xlBook);
    }

    // With no event picked the export shows nothing at all and leaves the schedule option
    // unchecked.
    void noEventDoesNothing() {
        exportSchedule();
        QVERIFY(checkBoxes({}));
        QVERIFY(script->shown().isEmpty());
        QVERIFY(!form->optGenRS->isChecked());
    }

    void anEventDeletedMeanwhileCountsAsNone() {
        QVERIFY(pick(Day1));
        // Deleting the event after it is picked leaves a stale choice in the combo; the export
        // treats it as none chosen and the queued Ok answers the message it shows.
        master().execute(QString("DELETE FROM Tournys WHERE eventnum = ?"), {Day1});
        script->answer(Answer::Ok);
        exportSchedule();
        QVERIFY(checkBoxes({QString(msg::reports::MustSelectEvent)}));
        QVERIFY(written().isEmpty());
    }
};

QTEST_MAIN(ScheduleExportTest)
#include "scheduleexport_guitest.moc"
