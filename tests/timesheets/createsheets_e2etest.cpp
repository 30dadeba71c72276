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

using dialogs::Answer;
namespace msg = timesheets::msg;
using timesheetevent::Day1;

namespace {

QString s(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

// The organiser's road to enhanced time sheets: File > Create > Time Sheets, the event, the
// Enhanced type, Auto Save into the folder the settings name, Create; then a band picked in
// Color Settings shows on the sheets of the next run.
class CreateSheetsRoadTest : public QObject, ProgramSession {
    Q_OBJECT
    QTemporaryDir out;

    QString bookPath(const char* division) const {
        return out.filePath(Day1 + s(" - ") + s(division) + s(" - Enhanced.xlsx"));
    }

private slots:
    void init() {
        prepareProgram();
        db::Connection seed;
        seed.open(folder->masterPath());
        timesheetevent::write(seed);
        seed.execute(s("UPDATE Tournys SET SepBooks = 1 WHERE eventnum = ?"), {Day1});
        seed.execute(s("UPDATE Autonamedata SET SavePath = ? WHERE RecNum = 3"), {out.path()});
    }

    void cleanup() {
        const QStringList unexpected = stopProgram();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1Char('\n'))));
    }

    void enhancedSheetsPerDivisionFromTheMenu() {
        QVERIFY(startProgram());
        mdimain* main = mdimain::instance();
        auto* menu = main->findChild<QAction*>(s("mnuFCSheets"));
        QVERIFY(menu);
        menu->trigger();
        auto* form = qobject_cast<frmCreateSheets*>(forms::find(s("frmCreateSheets")));
        QVERIFY(form);
        QCOMPARE(main->ActiveForm(), form);

        chooseListItem(form->cboEventNum, Day1);
        form->optSheetTypeE->click();
        form->chkAutoSave->click();
        script->answer(Answer::Ok).answer(Answer::Ok).answer(Answer::Ok);
        form->cmdCreateSheets->click();
        QCOMPARE(script->messages(),
                 (QStringList{QString(msg::CreateNotice),
                              QString(msg::UnplacedTeamsIntro) + s("\nSpare (Regular Division 0)"),
                              QString(msg::RunSucceeded)}));
        QVERIFY(main->isVisible());
        QVERIFY(main->isMaximized());
        QCOMPARE(QDir(out.path()).entryList(QDir::Files).size(), 4);
        for (const auto& [division, alias] :
             {std::pair{"Regular Division 1", "Flash"}, std::pair{"Regular Division 2", "2002"},
              std::pair{"MultiBreed Division 1", "Zoom"}, std::pair{"Open Division 1", "Open One"}}) {
            const XlsxFile book(bookPath(division));
            QCOMPARE(book.sheetNames(), QStringList{s(alias)});
            QCOMPARE(book.cell(s(alias), s("A3")).value, s("Judge"));
        }
        const auto sheets = libreOfficeSheets(bookPath("Regular Division 2"));
        QCOMPARE(sheets.keys(), QStringList{s("2002")});
        QCOMPARE(sheets.value(s("2002")).value(2).value(0), s("Judge"));

        // A band for Regular division 1, then a new run.
        script->clear();
        script->answerDialog([this](QDialog& d) {
            auto& dialog = static_cast<frmColorSettings&>(d);
            script->answerColor(QColor(0, 128, 255));
            QTest::mouseDClick(dialog.swatches[0][0], Qt::LeftButton);
            dialog.cmdSave->click();
        });
        form->cmdColorSettings->click();
        script->answer(Answer::Ok).answer(Answer::Ok).answer(Answer::Ok);
        form->cmdCreateSheets->click();
        QCOMPARE(script->messages().size(), 3);
        QCOMPARE(XlsxFile(bookPath("Regular Division 1")).format(s("Flash"), s("F1")).fill, s("0080FF"));
        QVERIFY(QFile(folder->file(s("hsmcolor.hxt"))).open(QIODevice::ReadOnly));
    }
};

QTEST_MAIN(CreateSheetsRoadTest)
#include "createsheets_e2etest.moc"
