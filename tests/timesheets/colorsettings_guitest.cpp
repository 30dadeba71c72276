#include "AppSession.h"
#include "core/CoreMessages.h"
#include "core/mdlProgCode.h"
#include "timesheets/ColorCard.h"
#include "timesheets/frmColorSettings.h"
#include "timesheets/frmCreateSheets.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using dialogs::Answer;
using mdlProgCode::MultiColors;
using mdlProgCode::RegColors;

namespace {

QString s(const char* text) {
    return QString::fromUtf8(text);
}

QByteArray shippedFile() {
    QFile f(QStringLiteral(HEATSMITH_DATA_DIR "/hsmcolor.hxt"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The Color Settings dialog, opened with the Create Time Sheets window's colour Settings
// button; the colour dialog and every box are answered by script.
class ColorSettingsTest : public QObject, FormSession {
    Q_OBJECT
    QPointer<frmCreateSheets> form;

    QString cardPath() const { return folder->file(s("hsmcolor.hxt")); }
    QByteArray card() const {
        QFile f(cardPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Opens the dialog from the window and runs body on it.
    void withDialog(const std::function<void(frmColorSettings&)>& body) {
        script->answerDialog([body](QDialog& d) { body(static_cast<frmColorSettings&>(d)); });
        form->cmdColorSettings->click();
    }
    static void doubleClick(QLabel* swatch) { QTest::mouseDClick(swatch, Qt::LeftButton); }
    static void clearBand(frmColorSettings& d, QLabel* swatch) {
        QTest::mouseClick(swatch, Qt::RightButton);
        QVERIFY(d.mnuPop->isVisible());
        d.mnuPopClear->trigger();
        d.mnuPop->hide();
    }

private slots:
    void init() {
        openSession();
        timesheets::InitColorCard();
        form = new frmCreateSheets;
        QVERIFY(loadActive(form));
    }

    void cleanup() {
        frmCreateSheets* f = form.data();
        deleteForm(f);
        const QStringList unexpected = closeSession();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(s("\n"))));
    }

    void opensAsLaidOut() {
        withDialog([](frmColorSettings& d) {
            QCOMPARE(d.windowTitle(), s("Color Settings"));
            QCOMPARE(d.frames[1]->title(), s("Multibreed Division Colors"));
            QCOMPARE(d.captions[3][14]->text(), s("Veterans 15"));
            QCOMPARE(d.swatches[0][0]->toolTip(),
                     s("Double click here to pick a color band for this division.  Right click here to clear "
                       "the color band for this division."));
            QCOMPARE(d.swatches[2][0]->toolTip(), QString());
            QCOMPARE(d.swatches[0][0]->text(), QString());
            QCOMPARE(d.swatchBand(0, 0), RegColors[0]);
            d.cmdCancel->click();
        });
        checkBoxes({});
    }

    void allNoneShowsAndSavesNone() {
        for (auto* t : {&mdlProgCode::RegColors, &mdlProgCode::MultiColors, &mdlProgCode::OpenColors,
                        &mdlProgCode::VetsColors})
            t->fill(s("None"));
        int result = -1;
        withDialog([&result](frmColorSettings& d) {
            for (const auto& row : d.swatches)
                for (QLabel* swatch : row)
                    QCOMPARE(swatch->text(), s("None"));
            d.cmdSave->click();
            result = d.result();
        });
        QCOMPARE(result, int(QDialog::Accepted));
        const QList<QByteArray> lines = card().split('\n');
        QCOMPARE(lines.size(), 61);
        for (int i = 0; i < 60; ++i)
            QVERIFY(lines[i].endsWith("<>None\"\r"));
    }

    void aCancelledPickChangesNothing() {
        const QString before = RegColors[2];
        withDialog([this](frmColorSettings& d) {
            script->answerColor(std::nullopt);
            doubleClick(d.swatches[0][2]);
            QCOMPARE(d.swatches[0][2]->text(), QString());
            d.cmdSave->click();
        });
        QCOMPARE(RegColors[2], before);
        QCOMPARE(card(), shippedFile());
        checkBoxes({});
    }

    void aPickOnANoneSwatchIsWritten() {
        MultiColors[2] = s("None");
        withDialog([this](frmColorSettings& d) {
            QCOMPARE(d.swatches[1][2]->text(), s("None"));
            script->answerColor(QColor(255, 255, 0));
            doubleClick(d.swatches[1][2]);
            QCOMPARE(d.swatches[1][2]->text(), QString());
            d.cmdSave->click();
        });
        QCOMPARE(MultiColors[2], s("65535"));
        QVERIFY(card().contains("\"m3<>65535\"\r\n"));
    }

    void clearThenCancelOrTheCloseBoxRestores_data() {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Cancel") << false;
        QTest::newRow("close box") << true;
    }
    void clearThenCancelOrTheCloseBoxRestores() {
        QFETCH(bool, closeBox);
        const QString saved = RegColors[4];
        QVERIFY(saved != s("None"));
        withDialog([closeBox](frmColorSettings& d) {
            clearBand(d, d.swatches[0][4]);
            QCOMPARE(d.swatches[0][4]->text(), s("None"));
            QCOMPARE(RegColors[4], s("None"));
            if (closeBox)
                d.close();
            else
                d.cmdCancel->click();
        });
        QCOMPARE(RegColors[4], saved);
        QCOMPARE(card(), shippedFile());
        const QString context = closeBox ? s("Form_QueryUnload  :  frmColorSettings")
                                         : s("mnuPopClear_Click  :  frmColorSettings");
        QCOMPARE(mdlProgCode::ErrContext, context);
    }

    void okCreatesAMissingFileByteForByte() {
        QVERIFY(QFile::remove(cardPath()));
        withDialog([](frmColorSettings& d) { d.cmdSave->click(); });
        QCOMPARE(card(), shippedFile());
        checkBoxes({});
    }

    void aFolderInTheFilesPlaceIsAMinorError() {
        QVERIFY(QFile::remove(cardPath()));
        QVERIFY(QDir(folder->path()).mkdir(s("hsmcolor.hxt")));
        int result = -1;
        withDialog([this, &result](frmColorSettings& d) {
            script->answer(Answer::No).answer(Answer::No);
            d.cmdSave->click();
            result = d.result();
            d.cmdCancel->click(); // the dialog stayed: Cancel still closes it
        });
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(script->messages().size(), 2); // the question and, on Cancel, InitColorCard's own
        QVERIFY(script->messages()[0].startsWith(QString::fromLatin1(msg::MinorQuestionHead)));
        QVERIFY(QFileInfo(cardPath()).isDir());
    }

    void aGarbageEntryShowsAndSavesAsNone() {
        RegColors[0] = s("blue");
        RegColors[1] = QString();
        withDialog([](frmColorSettings& d) {
            QCOMPARE(d.swatches[0][0]->text(), s("None"));
            QCOMPARE(d.swatches[0][1]->text(), s("None"));
            d.cmdSave->click();
        });
        QVERIFY(card().startsWith("\"r1<>None\"\r\n\"r2<>None\"\r\n"));
    }
};

QTEST_MAIN(ColorSettingsTest)
#include "colorsettings_guitest.moc"
