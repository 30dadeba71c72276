#include "LongNames.h"
#include "platform/report/Paginator.h"
#include "platform/report/ReportPainter.h"
#include "platform/system/SavedFile.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/XlsxPatcher.h"
#include "platform/workbook/XlsxWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

report::DisplayList oneLineReport() {
    report::DisplayItem line;
    line.rect = QRectF(1440, 1440, 4000, 300);
    line.text = QStringLiteral("Heat 1");
    report::DisplayList list;
    list.caption = QStringLiteral("Results");
    list.pages.append(report::DisplayPage{{line}});
    return list;
}

} // namespace

// Each kind of file the program saves takes a name of the longest its folder takes, whatever the
// characters: a workbook made (written by libxlsxwriter under its temporary name, which the
// finishing pass then reads and writes again beside it), the same book updated in place, a report
// exported to PDF and a settings file. Nothing else is left in the folder.
TEST(SavePaths, EverySaveTakesANameOfTheLongestTheFolderTakes) {
    for (const QString& unit : {QStringLiteral("z"), QStringLiteral("日"), QStringLiteral("🐕")}) {
        SCOPED_TRACE(unit.toStdString());
        QTemporaryDir dir;
        const auto named = [&](const char* extension) {
            return fixtures::nameOfBytes(fixtures::LongestName, unit, QString::fromLatin1(extension));
        };

        workbook::Workbook book;
        book.addSheet(QStringLiteral("Speedy Paws")).writeText(1, 1, QStringLiteral("TIME SHEET"));
        const QString xlsx = dir.filePath(named(".xlsx"));
        workbook::saveXlsx(book, xlsx);
        {
            workbook::XlsxPatcher update(xlsx);
            update.sheet(1).writeText(2, 1, QStringLiteral("updated"));
            EXPECT_TRUE(update.save());
        }
        workbook::XlsxPatcher reread(xlsx);
        EXPECT_EQ(reread.sheet(1).text(1, 1), QStringLiteral("TIME SHEET"));
        EXPECT_EQ(reread.sheet(1).text(2, 1), QStringLiteral("updated"));

        const QString pdf = dir.filePath(named(".pdf"));
        report::writePdf(oneLineReport(), pdf);
        EXPECT_TRUE(readAll(pdf).startsWith("%PDF"));

        const QString settings = dir.filePath(named(".hxt"));
        files::saveSettings(settings, "\"r1<>None\"");
        EXPECT_EQ(readAll(settings), QByteArray("\"r1<>None\""));

        QStringList expected{named(".hxt"), named(".pdf"), named(".xlsx")};
        expected.sort();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name).join(u'|').toStdString(),
                  expected.join(u'|').toStdString());
    }
}
