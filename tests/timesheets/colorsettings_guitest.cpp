#include "AppSession.h"
#include "FullDisk.h"
#include "core/CoreMessages.h"
#include "core/mdlProgCode.h"
#include "platform/system/FileMessages.h"
#include "timesheets/ColorCard.h"
#include "timesheets/ColorSettingsRules.h"
#include "timesheets/CreateSheetsMessages.h"
#include "timesheets/frmColorSettings.h"
#include "timesheets/frmCreateSheets.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QtTest>
#include <algorithm>
#include <array>
#include <optional>

using namespace Qt::Literals::StringLiterals;

using dialogs::Answer;
using mdlProgCode::MultiColors;
using mdlProgCode::RegColors;

namespace {

QByteArray shippedFile() {
    QFile f(QStringLiteral(HEATSMITH_DATA_DIR "/hsmcolor.hxt"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int luma(QRgb c) {
    return (299 * qRed(c) + 587 * qGreen(c) + 114 * qBlue(c)) / 1000;
}

// What keeps a swatch's picture with the focus (focused) from showing a focus mark, against the
// same swatch's picture without it (plain); empty when it shows one. A mark is a frame: it
// changes nothing in the middle of the swatch (its band and its "None" stay as they were), it
// runs round all four sides near the border, and on each side it stands out on the band (a
// change of at least 100 of 255 in lightness).
QString whyNoFocusMark(const QImage& focused, const QImage& plain) {
    if (focused.size() != plain.size())
        return u"the pictures differ in size"_s;
    const int w = plain.width(), h = plain.height();
    const int depth = h / 4;                  // how far in from the edge the frame may lie
    std::array<int, 4> changed{}, contrast{}; // left, top, right, bottom
    bool any = false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb f = focused.pixel(x, y), p = plain.pixel(x, y);
            if (f == p)
                continue;
            any = true;
            const std::array<int, 4> in{x, y, w - 1 - x, h - 1 - y};
            if (*std::min_element(in.begin(), in.end()) >= depth)
                return u"the middle changed at %1,%2"_s.arg(x).arg(y);
            for (std::size_t side = 0; side < 4; ++side)
                if (in[side] < depth) {
                    ++changed[side];
                    contrast[side] = std::max(contrast[side], std::abs(luma(f) - luma(p)));
                }
        }
    if (!any)
        return u"no mark at all"_s;
    const std::array<int, 4> length{h, w, h, w};
    static const char* const names[] = {"left", "top", "right", "bottom"};
    for (std::size_t side = 0; side < 4; ++side) {
        if (changed[side] < length[side] / 2)
            return u"too little of a frame on the %1 side"_s.arg(QLatin1String(names[side]));
        if (contrast[side] < 100)
            return u"the %1 side stands out by %2 of 255 only"_s.arg(QLatin1String(names[side]))
                .arg(contrast[side]);
    }
    return QString();
}

} // namespace

// The Color Settings dialog, opened with the Create Time Sheets window's colour Settings
// button; the colour dialog and every box are answered by script.
class ColorSettingsTest : public QObject, FormSession {
    Q_OBJECT
    QPointer<frmCreateSheets> form;

    QString cardPath() const { return folder->file(u"hsmcolor.hxt"_s); }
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
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(u"\n"_s)));
    }

    void opensAsLaidOut() {
        withDialog([](frmColorSettings& d) {
            QCOMPARE(d.windowTitle(), u"Color Settings"_s);
            QCOMPARE(d.frames[1]->title(), u"Multibreed Division Colors"_s);
            QCOMPARE(d.captions[3][14]->text(), u"Veterans 15"_s);
            QCOMPARE(d.swatches[0][0]->toolTip(), QString(timesheets::msg::SwatchTip));
            QCOMPARE(d.swatches[2][0]->toolTip(), QString());
            QCOMPARE(d.swatches[0][0]->text(), QString());
            QCOMPARE(d.swatchBand(0, 0), RegColors[0]);
            d.cmdCancel->click();
        });
        QVERIFY(checkBoxes({}));
    }

    void allNoneShowsAndSavesNone() {
        for (auto* t : {&mdlProgCode::RegColors, &mdlProgCode::MultiColors, &mdlProgCode::OpenColors,
                        &mdlProgCode::VetsColors})
            t->fill(u"None"_s);
        int result = -1;
        withDialog([&result](frmColorSettings& d) {
            for (const auto& row : d.swatches)
                for (QLabel* swatch : row)
                    QCOMPARE(swatch->text(), u"None"_s);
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
        QVERIFY(checkBoxes({}));
    }

    void aPickOnANoneSwatchIsWritten() {
        MultiColors[2] = u"None"_s;
        withDialog([this](frmColorSettings& d) {
            QCOMPARE(d.swatches[1][2]->text(), u"None"_s);
            script->answerColor(QColor(255, 255, 0));
            doubleClick(d.swatches[1][2]);
            QCOMPARE(d.swatches[1][2]->text(), QString());
            d.cmdSave->click();
        });
        QCOMPARE(MultiColors[2], u"65535"_s);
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
        QVERIFY(saved != u"None"_s);
        withDialog([closeBox](frmColorSettings& d) {
            clearBand(d, d.swatches[0][4]);
            QCOMPARE(d.swatches[0][4]->text(), u"None"_s);
            QCOMPARE(RegColors[4], u"None"_s);
            if (closeBox)
                d.close();
            else
                d.cmdCancel->click();
        });
        QCOMPARE(RegColors[4], saved);
        QCOMPARE(card(), shippedFile());
        const QString context = closeBox ? u"Form_QueryUnload  :  frmColorSettings"_s
                                         : u"mnuPopClear_Click  :  frmColorSettings"_s;
        QCOMPARE(mdlProgCode::ErrContext, context);
    }

    void okCreatesAMissingFileByteForByte() {
        QVERIFY(QFile::remove(cardPath()));
        withDialog([](frmColorSettings& d) { d.cmdSave->click(); });
        QCOMPARE(card(), shippedFile());
        QVERIFY(checkBoxes({}));
    }

    // A colour file that cannot be written (a folder in its place, a disk full or failing) is told
    // with the system's reason and that the settings were not saved, never as a fault of the
    // program: the dialog stays with what was chosen, the file as it was, and Cancel still closes.
    void aSettingsFileNotWrittenIsToldAndTheDialogStays_data() {
        QTest::addColumn<bool>("folderInTheWay");
        QTest::newRow("a folder in the file's place") << true;
        QTest::newRow("the disk full (the file-size limit)") << false;
    }
    void aSettingsFileNotWrittenIsToldAndTheDialogStays() {
        QFETCH(bool, folderInTheWay);
        if (folderInTheWay) {
            QVERIFY(QFile::remove(cardPath()));
            QVERIFY(QDir(folder->path()).mkdir(u"hsmcolor.hxt"_s));
        }
        const QByteArray before = card();
        int result = -1;
        QString kept;
        withDialog([this, &result, &kept, folderInTheWay](frmColorSettings& d) {
            clearBand(d, d.swatches[0][0]);
            script->answer(Answer::Ok);
            {
                std::optional<FileSizeLimit> full;
                if (!folderInTheWay)
                    full.emplace(100);
                d.cmdSave->click();
            }
            result = d.result();
            kept = d.swatches[0][0]->text();
            if (folderInTheWay)
                script->answer(Answer::No); // InitColorCard's own box on Cancel
            d.cmdCancel->click();           // the dialog stayed: Cancel still closes it
        });
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(kept, u"None"_s);
        const QString reason = folderInTheWay ? QString(files::msg::FolderInTheWay) : u"File too large"_s;
        QCOMPARE(script->messages().value(0), QString(files::msg::SettingsNotSaved) +
                                                  QString(files::msg::NotSaved).arg(cardPath(), reason));
        QCOMPARE(script->messages().size(), folderInTheWay ? 2 : 1);
        if (folderInTheWay)
            QVERIFY(QFileInfo(cardPath()).isDir());
        else
            QCOMPARE(card(), before);
    }

    // The swatch Enter and Space change shows that it has the focus, as every other control does:
    // a frame inside its border that stands out on its band, light, dark, the style's own
    // highlight or "None", and that moves with the focus as Tab moves it.
    void theFocusedSwatchIsMarked_data() {
        QTest::addColumn<QString>("band");
        QTest::newRow("a light band (white)") << u"16777215"_s;
        QTest::newRow("a dark band (black)") << u"0"_s;
        QTest::newRow("the style's highlight") << QString::number(
            timesheets::toWindowsColour(QApplication::palette().color(QPalette::Highlight)));
        QTest::newRow("None") << u"None"_s;
    }
    void theFocusedSwatchIsMarked() {
        QFETCH(QString, band);
        for (int i = 0; i < 3; ++i)
            RegColors[std::size_t(i)] = band;
        withDialog([](frmColorSettings& d) {
            d.show();
            QApplication::setActiveWindow(&d);
            QVERIFY(QTest::qWaitForWindowActive(&d));
            const auto& swatch = d.swatches[0];
            QCOMPARE(QApplication::focusWidget(), swatch[0]); // the first control of the dialog
            QCOMPARE(whyNoFocusMark(swatch[0]->grab().toImage(), swatch[2]->grab().toImage()), QString());
            QCOMPARE(whyNoFocusMark(swatch[1]->grab().toImage(), swatch[2]->grab().toImage()),
                     u"no mark at all"_s);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), swatch[1]);
            QCOMPARE(whyNoFocusMark(swatch[1]->grab().toImage(), swatch[2]->grab().toImage()), QString());
            QCOMPARE(whyNoFocusMark(swatch[0]->grab().toImage(), swatch[2]->grab().toImage()),
                     u"no mark at all"_s);
            d.cmdCancel->click();
        });
        QVERIFY(checkBoxes({}));
    }

    void aGarbageEntryShowsAndSavesAsNone() {
        RegColors[0] = u"blue"_s;
        RegColors[1] = QString();
        withDialog([](frmColorSettings& d) {
            QCOMPARE(d.swatches[0][0]->text(), u"None"_s);
            QCOMPARE(d.swatches[0][1]->text(), u"None"_s);
            d.cmdSave->click();
        });
        QVERIFY(card().startsWith("\"r1<>None\"\r\n\"r2<>None\"\r\n"));
    }
};

QTEST_MAIN(ColorSettingsTest)
#include "colorsettings_guitest.moc"
