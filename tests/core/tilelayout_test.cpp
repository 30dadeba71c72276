#include "app/mdimain.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <gtest/gtest.h>

namespace {

QString text(const QList<QRect>& places) {
    QStringList out;
    for (const QRect& r : places)
        out << QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    return out.join(QStringLiteral(" | "));
}

const QRect Laptop(0, 0, 655, 279); // the workspace of a 1024 x 600 screen at a scale of 1.25
const QSize Least(208, 120);        // what the main window asks of a tiled window there

} // namespace

// Where Window > Tile puts the child windows: strips while each can be read, a grid beyond that,
// filled in the strips' direction; every window within the workspace, none over another.
TEST(Tile, StripsWhileReadableThenAGrid) {
    struct Case {
        const char* name;
        QRect area;
        Qt::Orientation orientation;
        int count;
        QSize least;
        QString places;
    };
    const Case cases[] = {
        {"none", Laptop, Qt::Horizontal, 0, Least, ""},
        {"one takes the workspace", Laptop, Qt::Horizontal, 1, Least, "0,0 655x279"},
        {"two rows", Laptop, Qt::Horizontal, 2, Least, "0,0 655x139 | 0,139 655x140"},
        {"two columns", Laptop, Qt::Vertical, 2, Least, "0,0 327x279 | 327,0 328x279"},
        {"three columns", Laptop, Qt::Vertical, 3, Least, "0,0 218x279 | 218,0 218x279 | 436,0 219x279"},
        // Three rows of 93 would be too low: one window on the first row, two on the second.
        {"three too low for rows", Laptop, Qt::Horizontal, 3, Least,
         "0,0 655x139 | 0,139 327x140 | 327,139 328x140"},
        {"four as two by two across", Laptop, Qt::Horizontal, 4, Least,
         "0,0 327x139 | 327,0 328x139 | 0,139 327x140 | 327,139 328x140"},
        {"four as two by two down", Laptop, Qt::Vertical, 4, Least,
         "0,0 327x139 | 0,139 327x140 | 327,0 328x139 | 327,139 328x140"},
        {"nine as three by three", Laptop, Qt::Horizontal, 9, Least,
         "0,0 218x93 | 218,0 218x93 | 436,0 219x93 | 0,93 218x93 | 218,93 218x93 | 436,93 219x93 | "
         "0,186 218x93 | 218,186 218x93 | 436,186 219x93"},
        {"five down: the later columns hold the ones over", Laptop, Qt::Vertical, 5, Least,
         "0,0 218x279 | 218,0 218x139 | 218,139 218x140 | 436,0 219x139 | 436,139 219x140"},
        {"a large screen keeps strips", QRect(0, 0, 1800, 900), Qt::Horizontal, 5, Least,
         "0,0 1800x180 | 0,180 1800x180 | 0,360 1800x180 | 0,540 1800x180 | 0,720 1800x180"},
        {"the workspace's own origin", QRect(10, 20, 400, 300), Qt::Vertical, 2, QSize(100, 100),
         "10,20 200x300 | 210,20 200x300"},
        {"no least size: strips", Laptop, Qt::Horizontal, 3, QSize(),
         "0,0 655x93 | 0,93 655x93 | 0,186 655x93"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<QRect> places = mdimain::tileLayout(c.area, c.orientation, c.count, c.least);
        EXPECT_EQ(text(places).toStdString(), c.places.toStdString());
    }
}

// Whatever the count, the windows fill the workspace exactly: within it, none over another, and
// their areas add up to it.
TEST(Tile, WindowsFillTheWorkspace) {
    for (const QRect& area : {Laptop, QRect(0, 0, 1366, 680), QRect(5, 7, 300, 200)})
        for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical})
            for (int count = 1; count <= 12; ++count) {
                SCOPED_TRACE(QStringLiteral("%1 windows in %2x%3, %4")
                                 .arg(count)
                                 .arg(area.width())
                                 .arg(area.height())
                                 .arg(orientation == Qt::Horizontal ? "across" : "down")
                                 .toStdString());
                const QList<QRect> places = mdimain::tileLayout(area, orientation, count, Least);
                ASSERT_EQ(places.size(), count);
                qint64 covered = 0;
                for (qsizetype i = 0; i < places.size(); ++i) {
                    EXPECT_TRUE(area.contains(places[i])) << i;
                    for (qsizetype j = i + 1; j < places.size(); ++j)
                        EXPECT_FALSE(places[i].intersects(places[j])) << i << " " << j;
                    covered += qint64(places[i].width()) * places[i].height();
                }
                EXPECT_EQ(covered, qint64(area.width()) * area.height());
            }
}

// On the laptop's workspace no count of forms the program can open tiles thinner than a grid
// allows: every window at least a quarter of the workspace each way.
TEST(Tile, NoThinStripsOnALaptop) {
    for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical})
        for (int count = 1; count <= 12; ++count)
            for (const QRect& r : mdimain::tileLayout(Laptop, orientation, count, Least)) {
                EXPECT_GE(r.width(), Laptop.width() / 4) << count;
                EXPECT_GE(r.height(), Laptop.height() / 4) << count;
            }
}
