/*
 * Drives the program through its menus to create one official workbook of an event's teams, then
 * changes the database and updates one division's sheet in that same file. Before each test, init
 * seeds a fresh master database and points the save folder at a temporary directory; after it,
 * cleanup stops the program and fails on any unexpected message. The test records chosen cells of
 * every sheet after creation, then checks that only Flash's sheet follows the new data while the
 * other sheets keep both value and cell type. A LibreOffice reading of the result runs last and is
 * skipped when soffice is absent.
 */
#include "AppSession.h"
#include "TimeSheetEvent.h"
#include "XlsxReader.h"
#include "app/mdimain.h"
#include "core/FormOpener.h"
#include "core/mdlProgCode.h"
#include "official/UpdateMessages.h"
#include "official/frmUpdateTS.h"
#include "platform/widgets/ListCombo.h"
#include "timesheets/CreateSheetsMessages.h"
#include "timesheets/frmCreateSheets.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

using dialogs::Answer;
namespace msg = timesheets::msg;
using timesheetevent::Day1;

// The organiser's day with official sheets: File > Create > Time Sheets makes one official
// book of every team; the database then changes (a seed time, a race) and File > Update >
// Time Sheets brings one division's sheet up to date while the others stay as they were.
class OfficialDayTest : public QObject, ProgramSession {
    Q_OBJECT
    QTemporaryDir out;

    // Cells of the sheets the update must leave alone, as first written.
    static constexpr const char* Kept[] = {"A3", "E2", "L2", "L7", "C7", "C21", "F21", "C12"};

    // Returns the first item whose text matches exactly, or null when none does; each caller
    // checks the result with QVERIFY.
    static QListWidgetItem* itemReading(QListWidget* list, const QString& text) {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == text)
                return list->item(i);
        return nullptr;
    }
    // Clicks the centre of the item's rectangle on the viewport, so selection goes through the
    // widget's real mouse handling and the form reacts as it would to a user.
    static void clickItem(QListWidget* list, QListWidgetItem* item) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    }

private slots:
    void init() {
        prepareProgram();
        db::Connection seed;
        seed.open(folder->masterPath());
        timesheetevent::write(seed);
        // With SepBooks off for Day1, the test expects a single workbook in the save folder.
        seed.execute(u"UPDATE Tournys SET SepBooks = 0 WHERE eventnum = ?"_s, {Day1});
        // Record 3's save path is the temporary directory, so the test can list `out` afterwards
        // to find the created book.
        seed.execute(u"UPDATE Autonamedata SET SavePath = ? WHERE RecNum = 3"_s, {out.path()});
    }

    void cleanup() {
        // stopProgram returns the messages nobody expected; joined by newlines, they become the
        // failure text.
        const QStringList unexpected = stopProgram();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1Char('\n'))));
    }

    void createThenUpdateOfficialSheets() {
        QVERIFY(startProgram());
        mdimain* main = mdimain::instance();
        auto* create = main->findChild<QAction*>(u"mnuFCSheets"_s);
        QVERIFY(create);
        create->trigger();
        auto* form = qobject_cast<frmCreateSheets*>(forms::find(u"frmCreateSheets"_s));
        QVERIFY(form);
        QCOMPARE(main->ActiveForm(), form);

        QVERIFY(chooseListItem(form->cboEventNum, Day1));
        form->optSheetTypeO->click();
        form->chkAutoSave->click();
        // Both answers are queued before the click, one for each of the two messages compared just
        // below.
        script->answer(Answer::Ok).answer(Answer::Ok);
        form->cmdCreateSheets->click();
        QCOMPARE(script->messages(), (QStringList{QString(msg::CreateNotice), QString(msg::RunSucceeded)}));
        const QStringList files = QDir(out.path()).entryList(QDir::Files);
        // Only files are counted, and exactly one book must have been written.
        QCOMPARE(files.size(), 1);
        const QString path = out.filePath(files.first());

        const QStringList aliases{u"Spare"_s, u"Flash"_s, u"2002"_s, u"Zoom"_s, u"Open One"_s};
        // Keyed as "alias!cell", for example "Zoom!C21", and holding each cell's value and storage
        // type.
        QMap<QString, XlsxFile::Cell> before;
        {
            // The reader lives only inside this block, so it is gone before the update rewrites
            // the same file.
            const XlsxFile book(path);

            QCOMPARE(book.sheetNames(), aliases);
            for (const QString& alias : aliases) {
                QCOMPARE(book.cell(alias, u"A3"_s).value, u"C.2"_s);
                const XlsxFile::Cell event = book.cell(alias, u"E2"_s);
                QCOMPARE(event.value, Day1);
                // E2 must be stored as text in any of the xlsx string forms (shared, formula
                // string or inline), not as a number.
                QVERIFY(event.type == u"s"_s || event.type == u"str"_s || event.type == u"inlineStr"_s);
                for (const char* a : Kept)
                    before.insert(alias + u'!' + QString::fromLatin1(a),
                                  book.cell(alias, QString::fromLatin1(a)));
            }
            QCOMPARE(book.cell(u"Flash"_s, u"L2"_s).value, u"NA"_s);
            const XlsxFile::Cell race = book.cell(u"Flash"_s, u"C21"_s);
            // An empty cell type in xlsx means numeric, so either form shows that the race number
            // is stored as a number.
            QVERIFY(race.type.isEmpty() || race.type == u"n"_s);
            QCOMPARE(race.value, u"3"_s);
            QCOMPARE(book.cell(u"Flash"_s, u"L7"_s).value.toDouble(), 17.25);
            QCOMPARE(book.cell(u"Flash"_s, u"F21"_s).value, u"Other ~ Bolt"_s);
            // Each heat row's carry-down is stored with the race it shows, and an empty block's
            // with the empty text.
            for (const char* a : {"C22", "C25"}) {
                const XlsxFile::Cell c = book.cell(u"Flash"_s, QString::fromLatin1(a));
                QVERIFY2((c.type.isEmpty() || c.type == u"n"_s) && c.value == u"3"_s, a);
            }
            QCOMPARE(book.cell(u"Flash"_s, u"F25"_s).value, u"Other ~ Bolt"_s);
            QCOMPARE(book.cell(u"Flash"_s, u"F25"_s).type, u"str"_s);
            QCOMPARE(book.cell(u"Flash"_s, u"F58"_s).value, QString());
            QCOMPARE(book.cell(u"Flash"_s, u"F58"_s).type, u"str"_s);
        }

        // The day moves on: Flash's seed time and its first opponent change.
        mdlProgCode::MasterConn.execute(
            u"UPDATE Teams SET seedtime = 16.5 WHERE eventnum = ? AND teamalias = ?"_s, {Day1, u"Flash"_s});
        // Together with the seed time change, this gives two visible differences after the update:
        // L7 goes from 17.25 to 16.5 and F21 from "Other ~ Bolt" to "Other ~ Storm".
        mdlProgCode::MasterConn.execute(
            u"UPDATE RS SET teamright = 'Other ~ Storm' WHERE eventnum = ? AND racenum = 3 AND class = 0"_s,
            {Day1});

        // Clearing the script means the comparison after the update sees only the update's
        // messages.
        script->clear();
        auto* update = main->findChild<QAction*>(u"mnuFileUpdateTS"_s);
        QVERIFY(update);
        update->trigger();
        auto* upd = qobject_cast<frmUpdateTS*>(forms::find(u"frmUpdateTS"_s));
        QVERIFY(upd);
        QCOMPARE(main->ActiveForm(), upd);
        QVERIFY(chooseListItem(upd->cboEventNum, Day1));
        QListWidgetItem* division = itemReading(upd->lstDivs, u"Regular 1"_s);
        QVERIFY(division);
        clickItem(upd->lstDivs, division);
        // Selecting the division fills the team list, here with one team, which is then clicked so
        // exactly one is selected.
        QCOMPARE(upd->lstTeams->count(), 1);
        clickItem(upd->lstTeams, upd->lstTeams->item(0));
        QCOMPARE(upd->lstTeams->selectedItems().size(), 1);
        // The file answer is queued before Browse is clicked, so the dialog returns the book
        // created above.
        script->answerFile(path);
        upd->cmdBrowse->click();
        script->answer(Answer::Ok);
        QTest::mouseClick(upd->cmdUpdate, Qt::LeftButton);
        QCOMPARE(script->messages(), QStringList{QString(official::msg::UpdatedSuccessfully)});
        QVERIFY(main->isVisible());

        const XlsxFile book(path);
        QCOMPARE(book.sheetNames(), aliases);
        QCOMPARE(book.cell(u"Flash"_s, u"L7"_s).value.toDouble(), 16.5);
        QCOMPARE(book.cell(u"Flash"_s, u"F21"_s).value, u"Other ~ Storm"_s);
        // C21 and A3 have to survive the update of Flash's own sheet unchanged.
        QCOMPARE(book.cell(u"Flash"_s, u"C21"_s).value, u"3"_s);
        QCOMPARE(book.cell(u"Flash"_s, u"A3"_s).value, u"C.2"_s);
        // Every other sheet must match its recorded cells in both value and type, and the failing
        // key is named in the message.
        for (const QString& alias : aliases) {
            if (alias == u"Flash"_s)
                continue;
            for (const char* a : Kept) {
                const QString key = alias + u'!' + QString::fromLatin1(a);
                const XlsxFile::Cell now = book.cell(alias, QString::fromLatin1(a));
                QVERIFY2(now.value == before.value(key).value && now.type == before.value(key).type,
                         qPrintable(key));
            }
        }

        // The skip comes last, so all the xlsx checks have already run when LibreOffice is
        // missing.
        if (QStandardPaths::findExecutable(u"soffice"_s).isEmpty())
            QSKIP("LibreOffice is not installed");
        const auto sheets = libreOfficeSheets(path);
        QCOMPARE(sheets.keys().size(), aliases.size());
        // The indices are zero based: row 2, column 0 is cell A3, which was written as "C.2".
        QCOMPARE(sheets.value(u"Flash"_s).value(2).value(0), u"C.2"_s);
    }
};

QTEST_MAIN(OfficialDayTest)
#include "officialday_e2etest.moc"
