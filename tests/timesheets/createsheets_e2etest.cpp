/*
 * Drives the whole program from its start through the File menu to enhanced time sheets. `init`
 * first seeds the master database before the program runs: the `Day1` event with one book per
 * division, the auto-save folder pointed at a temporary directory, and nine races for the "2002"
 * team. The single test starts the program and opens Create Time Sheets from the menu action. It
 * runs the enhanced type with Auto Save, then checks the four books, their cells and how
 * LibreOffice shows the stored formula results. Finally it picks a band in Color Settings, runs
 * again and finds that band on the new book.
 */
#include "AppSession.h"
#include "TimeSheetEvent.h"
#include "XlsxReader.h"
#include "app/mdimain.h"
#include "core/FormOpener.h"
#include "core/mdlProgCode.h"
#include "timesheets/CreateSheetsMessages.h"
#include "timesheets/frmColorSettings.h"
#include "timesheets/frmCreateSheets.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

using dialogs::Answer;
namespace msg = timesheets::msg;
using timesheetevent::Day1;

// The organiser's road to enhanced time sheets: File > Create > Time Sheets, the event, the
// Enhanced type, Auto Save into the folder the settings name, Create; then a band picked in
// Color Settings shows on the sheets of the next run.
class CreateSheetsRoadTest : public QObject, ProgramSession {
    Q_OBJECT
    QTemporaryDir out;

    // The auto-saved book's name is "<Day1> - <division> - Enhanced.xlsx" in the temporary folder;
    // if the run's naming changes, this must change with it or every book lookup below misses.
    QString bookPath(const char* division) const {
        return out.filePath(Day1 + u" - "_s + QString::fromUtf8(division) + u" - Enhanced.xlsx"_s);
    }

private slots:
    // All seeding happens before `startProgram`, so the program reads the event, its book split
    // and its save folder as it starts.
    void init() {
        prepareProgram();
        db::Connection seed;
        seed.open(folder->masterPath());
        timesheetevent::write(seed);
        // `SepBooks = 1` asks for one book per division, which is why four files are expected
        // below.
        seed.execute(u"UPDATE Tournys SET SepBooks = 1 WHERE eventnum = ?"_s, {Day1});
        // Row 3 of Autonamedata holds the folder that Auto Save writes into; here it is the
        // temporary directory that `cleanup` leaves behind with it.
        seed.execute(u"UPDATE Autonamedata SET SavePath = ? WHERE RecNum = 3"_s, {out.path()});
        // Nine races for 2002, past its first page.
        timesheetevent::addRaces(seed, Day1, 0, 2, timesheetevent::raceName(u"2002"_s), 9, 101);
    }

    // `stopProgram` returns any boxes the script did not expect; one of them fails the test.
    void cleanup() {
        const QStringList unexpected = stopProgram();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1Char('\n'))));
    }

    void enhancedSheetsPerDivisionFromTheMenu() {
        QVERIFY(startProgram());
        mdimain* main = mdimain::instance();
        // The menu action is found by its object name; triggering it opens the form, which
        // `forms::find` then finds by its own name.
        auto* menu = main->findChild<QAction*>(u"mnuFCSheets"_s);
        QVERIFY(menu);
        menu->trigger();
        auto* form = qobject_cast<frmCreateSheets*>(forms::find(u"frmCreateSheets"_s));
        QVERIFY(form);
        QCOMPARE(main->ActiveForm(), form);

        QVERIFY(chooseListItem(form->cboEventNum, Day1));
        form->optSheetTypeE->click();
        form->chkAutoSave->click();
        // Three Ok answers are queued, in order, for the notice, the unplaced-teams box and the
        // success box that the comparison below expects.
        script->answer(Answer::Ok).answer(Answer::Ok).answer(Answer::Ok);
        form->cmdCreateSheets->click();
        // The team "Spare" sits in Regular Division 0, which is named as unplaced and gets no
        // book.
        QCOMPARE(script->messages(),
                 (QStringList{QString(msg::CreateNotice),
                              QString(msg::UnplacedTeamsIntro) + u"\nSpare (Regular Division 0)"_s,
                              QString(msg::RunSucceeded)}));
        QVERIFY(main->isVisible());
        QVERIFY(main->isMaximized());
        // Four divisions have teams, so four books; division 0's team is left out of every book.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files).size(), 4);
        for (const auto& [division, alias] :
             {std::pair{"Regular Division 1", "Flash"}, std::pair{"Regular Division 2", "2002"},
              std::pair{"MultiBreed Division 1", "Zoom"}, std::pair{"Open Division 1", "Open One"}}) {
            // Each book holds one sheet, named after its team, with "Judge" in A3.
            const XlsxFile book(bookPath(division));
            QCOMPARE(book.sheetNames(), QStringList{QString::fromUtf8(alias)});
            QCOMPARE(book.cell(QString::fromUtf8(alias), u"A3"_s).value, u"Judge"_s);
        }
        // The values of the sheets: Flash's division 1 has no break-out; 2002's is its seed less
        // one, and its ninth race opens page 2.
        const auto number = [](const XlsxFile::Cell& c) {
            // A cell counts as a number only when its type is empty or "n" and it has a value;
            // otherwise a "?" is put in front so the comparison fails and shows why, e.g. a text
            // cell "3" yields "?3" against "3".
            return (c.type.isEmpty() || c.type == u"n"_s) && !c.value.isEmpty() ? c.value : u"?"_s + c.value;
        };
        const XlsxFile flash(bookPath("Regular Division 1"));
        const QString f = u"Flash"_s;
        QCOMPARE(flash.cell(f, u"C5"_s).value, f);
        QCOMPARE(flash.cell(f, u"K1"_s).value, u"NA"_s);
        // Races run every six rows from row 21 (21, 27, 33 hold races 1 to 3); "Other ~
        // <opponent>" is in column F of the same row.
        QCOMPARE(number(flash.cell(f, u"C21"_s)), u"3"_s);
        QCOMPARE(flash.cell(f, u"F21"_s).value, u"Other ~ Bolt"_s);
        QCOMPARE(number(flash.cell(f, u"C27"_s)), u"5"_s);
        QCOMPARE(flash.cell(f, u"F27"_s).value, u"Other ~ Dash"_s);
        QCOMPARE(number(flash.cell(f, u"C33"_s)), u"9"_s);
        // Flash has too few races for a second page, so row 79, where page 2 begins, does not
        // exist.
        QVERIFY(!flash.cell(f, u"A79"_s).exists);
        const XlsxFile y2002(bookPath("Regular Division 2"));
        const QString y = u"2002"_s;
        QCOMPARE(y2002.cell(y, u"C5"_s).value, y);
        QCOMPARE(number(y2002.cell(y, u"K1"_s)), u"19"_s);
        QCOMPARE(number(y2002.cell(y, u"C21"_s)), u"101"_s);
        QCOMPARE(y2002.cell(y, u"F21"_s).value, u"Other ~ Opp 101"_s);
        QCOMPARE(number(y2002.cell(y, u"C27"_s)), u"102"_s);
        // 2002's ninth race opens page 2: "Judge" heads it at A79 and the race sits at row 97.
        QCOMPARE(y2002.cell(y, u"A79"_s).value, u"Judge"_s);
        QCOMPARE(number(y2002.cell(y, u"C97"_s)), u"109"_s);
        QCOMPARE(y2002.cell(y, u"F97"_s).value, u"Other ~ Opp 109"_s);

        // LibreOffice at its settings shows each formula's stored result: on both pages it
        // shows what it shows after recalculating, the empty clean-run average included.
        const LibreOfficeViews views = libreOfficeViews(bookPath("Regular Division 2"));
        // The stored view holds only the sheet "2002"; row index 2 and column index 0 are A3.
        QCOMPARE(views.asStored.keys(), QStringList{u"2002"_s});
        QCOMPARE(views.asStored.value(u"2002"_s).value(2).value(0), u"Judge"_s);
        int formulas = 0;
        // The call lists the formula cells whose stored result differs from what LibreOffice
        // shows, and counts every formula cell into `formulas`.
        const QStringList differ = formulaCellsShownDifferently(y2002, y, views, &formulas);
        QVERIFY2(differ.isEmpty(), qPrintable(differ.join(u"; "_s)));
        QVERIFY(formulas > 1000); // both pages' scoring
        QCOMPARE(shownAt(views.asStored, y, u"G72"_s), QString());
        QCOMPARE(shownAt(views.asStored, y, u"F98"_s), u"Other ~ Opp 109"_s);
        // Type "e" is an error value stored as the formula's result.
        QCOMPARE(y2002.cell(y, u"AG71"_s).type, u"e"_s); // an average of no clean run
        QCOMPARE(y2002.cell(y, u"C22"_s).value, u"101"_s);

        // A band for Regular division 1, then a new run.
        script->clear();
        script->answerDialog([this](QDialog& d) {
            auto& dialog = static_cast<frmColorSettings&>(d);
            // The colour answer is queued before the double-click that opens the colour dialog; 0,
            // 128, 255 shows up as the fill "0080FF" below.
            script->answerColor(QColor(0, 128, 255));
            // Swatch [0][0] is Regular division 1, whose book is Flash's.
            QTest::mouseDClick(dialog.swatches[0][0], Qt::LeftButton);
            dialog.cmdSave->click();
        });
        form->cmdColorSettings->click();
        script->answer(Answer::Ok).answer(Answer::Ok).answer(Answer::Ok);
        form->cmdCreateSheets->click();
        QCOMPARE(script->messages().size(), 3);
        QCOMPARE(XlsxFile(bookPath("Regular Division 1")).format(u"Flash"_s, u"F1"_s).fill, u"0080FF"_s);
        // Save in Color Settings wrote the colour file into the session folder.
        QVERIFY(QFile(folder->file(u"hsmcolor.hxt"_s)).open(QIODevice::ReadOnly));
    }
};

// `QTEST_MAIN` builds the application object and runs each slot in order, with `init` and
// `cleanup` around each one.
QTEST_MAIN(CreateSheetsRoadTest)
#include "createsheets_e2etest.moc"
