#include "app/mdimain.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <gtest/gtest.h>

namespace {

QString text(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

// Where Window > Cascade puts the child windows: one title bar's height down and right of each
// other, the size each wants within what leaves room for the steps after it.
TEST(Cascade, WindowsStepDownAtTheSizeTheyWant) {
    const QRect laptop(0, 0, 655, 279); // the workspace of a 1024 x 600 screen at a scale of 1.25
    const QSize any;
    struct Case {
        const char* name;
        QRect area;
        int step;
        QList<QSize> wanted;
        QList<QRect> places;
    };
    const Case cases[] = {
        {"none", laptop, 24, {}, {}},
        {"one takes the workspace", laptop, 24, {any}, {QRect(0, 0, 655, 279)}},
        {"three leave room for two steps",
         laptop,
         24,
         {any, any, any},
         {QRect(0, 0, 607, 231), QRect(24, 24, 607, 231), QRect(48, 48, 607, 231)}},
        {"a smaller window keeps its size, a larger one is cut to the room",
         laptop,
         24,
         {QSize(300, 200), QSize(900, 120), any},
         {QRect(0, 0, 300, 200), QRect(24, 24, 607, 120), QRect(48, 48, 607, 231)}},
        {"the workspace's own origin",
         QRect(10, 20, 400, 300),
         30,
         {any, any},
         {QRect(10, 20, 370, 270), QRect(40, 50, 370, 270)}},
        // Six steps would leave less than half the height: the seventh window starts again.
        {"more windows than steps fit",
         laptop,
         24,
         QList<QSize>(8, any),
         {QRect(0, 0, 535, 159), QRect(24, 24, 535, 159), QRect(48, 48, 535, 159), QRect(72, 72, 535, 159),
          QRect(96, 96, 535, 159), QRect(120, 120, 535, 159), QRect(0, 0, 535, 159),
          QRect(24, 24, 535, 159)}},
        {"a step larger than half the workspace",
         QRect(0, 0, 100, 100),
         60,
         {any, any},
         {QRect(0, 0, 100, 100), QRect(0, 0, 100, 100)}},
    };
    for (const Case& c : cases) {
        const QList<QRect> places = mdimain::cascadeLayout(c.area, c.step, c.wanted);
        ASSERT_EQ(places.size(), c.places.size()) << c.name;
        for (qsizetype i = 0; i < places.size(); ++i) {
            EXPECT_EQ(places[i], c.places[i])
                << c.name << ", window " << i << ": " << text(places[i]).toStdString();
            // Within the workspace, and no window that wants any size smaller than half of it.
            EXPECT_TRUE(c.area.contains(places[i])) << c.name << ", window " << i;
            if (!c.wanted[i].isValid()) {
                EXPECT_TRUE(places[i].width() >= c.area.width() / 2 &&
                            places[i].height() >= c.area.height() / 2)
                    << c.name << ", window " << i;
            }
        }
    }
}

TEST(Cascade, TitleNamesTheMaximizedChild) {
    EXPECT_EQ(mdimain::titleFor(QStringLiteral("Team Information"), true),
              QStringLiteral("Heatsmith - [Team Information]"));
    EXPECT_EQ(mdimain::titleFor(QStringLiteral("Team Information"), false), QStringLiteral("Heatsmith"));
    EXPECT_EQ(mdimain::titleFor(QString(), true), QStringLiteral("Heatsmith"));
}
