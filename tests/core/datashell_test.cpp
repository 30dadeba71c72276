/*
 * Tests the pure helpers behind the main window and the data shell: where a form's frame sits and
 * which scroll bars it gets, how the mouse wheel moves bars and grids, the choice of background
 * picture and help topic, the URL table lookup, and the printer paper setter. Most tests loop over
 * a table of cases, each under SCOPED_TRACE so a failure names its case. The paper test queues
 * answers in ScriptedDialogs before each call that may show a box, then checks what the boxes
 * recorded.
 */
#include "app/mdimain.h"
#include "core/CoreMessages.h"
#include "core/DataForm.h"
#include "core/PrinterCode.h"
#include "help/Browser.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/widgets/MouseWheel.h"

#include <QPageSize>
#include <QPrinter>
#include <gtest/gtest.h>
#include <vector>

using mdlProgCode::BarSteps;
using mdlProgCode::ScrollInput;
using mdlProgCode::WindowState;

namespace {

// Both windows maximized on a 1024 x 768 screen; the main window's client area and the form's
// are 15360 x 9000 twips, the bars 255 twips thick.
ScrollInput maximizedOn1024(int frameWidth, int frameHeight) {
    ScrollInput in;
    in.mainState = WindowState::Maximized;
    in.mainClientWidth = 15360;
    in.mainClientHeight = 9000;
    in.formState = WindowState::Maximized;
    in.formClientWidth = 15360;
    in.formClientHeight = 9000;
    in.frameWidth = frameWidth;
    in.frameHeight = frameHeight;
    // Both bars are given the same thickness, so the expected bar lengths below are the client
    // size less 255, e.g. 9000 - 255 = 8745.
    in.hBarHeight = 255;
    in.vBarWidth = 255;
    return in;
}

} // namespace

TEST(SetupScrollBars, LayoutByFrameSize) {
    struct Case {
        const char* name;
        ScrollInput in;
        double left, top;
        bool h, v, zero;
        int hLength, vLength;
        // A bar whose case expects no steps is checked against std::nullopt.
        std::optional<BarSteps> hSteps, vSteps;
    };
    ScrollInput normalForm = maximizedOn1024(9000, 6000);
    normalForm.formState = WindowState::Normal;
    ScrollInput smallMain = maximizedOn1024(9000, 6000);
    smallMain.mainClientWidth = 11000;
    smallMain.mainClientHeight = 8000;
    // A main window of 1024 x 700 restored on a larger screen, the form maximized inside it.
    ScrollInput restoredMain = maximizedOn1024(9900, 8000);
    restoredMain.mainState = WindowState::Normal;
    restoredMain.mainClientWidth = restoredMain.formClientWidth = 15000;
    restoredMain.mainClientHeight = restoredMain.formClientHeight = 8000;
    // The frame is centred in the space the form has, less the room of a bar it shows.
    const std::vector<Case> cases = {
        {"fits both ways: no bars, frame centred", maximizedOn1024(9000, 6000), 3180, 1500, false, false,
         false, 15360, 9000, std::nullopt, std::nullopt},
        {"too wide only: the horizontal bar", maximizedOn1024(16000, 6000), 50, 1372.5, true, false, false,
         15360, 8745, BarSteps{1150, 72, 288}, std::nullopt},
        // The vertical bar's width and 50 twips count even while that bar is hidden.
        {"just too wide with the bar's room", maximizedOn1024(15060, 6000), 50, 1372.5, true, false, false,
         15360, 8745, BarSteps{210, 14, 53}, std::nullopt},
        {"too high only: the vertical bar", maximizedOn1024(9000, 10000), 3052.5, 10, false, true, false,
         15105, 9000, std::nullopt, BarSteps{1510, 95, 378}},
        {"too large both ways: both bars and the corner button", maximizedOn1024(16000, 10000), 50, 10, true,
         true, true, 15105, 8745, BarSteps{1150, 72, 288}, BarSteps{1510, 95, 378}},
        // The bottom bar would cover the frame's last 55 twips: the vertical bar reaches them.
        {"too wide, and too high beside the bottom bar: both bars", maximizedOn1024(16000, 8800), 50, 10,
         true, true, true, 15105, 8745, BarSteps{1150, 72, 288}, BarSteps{310, 20, 78}},
        {"as high as the space with no room for the top margin: the vertical bar",
         maximizedOn1024(9000, 8995), 3052.5, 10, false, true, false, 15105, 9000, std::nullopt,
         BarSteps{505, 32, 127}},
        {"a form not maximized keeps its frame at the margin", normalForm, 50, 10, false, false, false, 15360,
         9000, std::nullopt, std::nullopt},
        {"a small main window: centred in its client area", smallMain, 1000, 1000, false, false, false, 15360,
         9000, std::nullopt, std::nullopt},
        {"a restored main window as high as the frame: the vertical bar", restoredMain, 50, 10, false, true,
         false, 14745, 8000, std::nullopt, BarSteps{510, 32, 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const mdlProgCode::ScrollLayout out = mdlProgCode::scrollBarLayout(c.in);
        EXPECT_DOUBLE_EQ(out.frame.left, c.left);
        EXPECT_DOUBLE_EQ(out.frame.top, c.top);
        EXPECT_EQ(out.h.visible, c.h);
        EXPECT_EQ(out.v.visible, c.v);
        EXPECT_EQ(out.zeroVisible, c.zero);
        EXPECT_EQ(out.h.length, c.hLength);
        EXPECT_EQ(out.v.length, c.vLength);
        EXPECT_EQ(out.h.steps, c.hSteps);
        EXPECT_EQ(out.v.steps, c.vSteps);
        // The bars sit along the bottom and the right edge whatever they show.
        EXPECT_EQ(out.h.top, c.in.formClientHeight - c.in.hBarHeight);
        EXPECT_EQ(out.v.left, c.in.formClientWidth - c.in.vBarWidth);
        // The corner button is expected just inside both bars, at 15360 - 255 and 9000 - 255.
        if (c.zero) {
            EXPECT_EQ(out.zeroLeft, 15105);
            EXPECT_EQ(out.zeroTop, 8745);
        }
    }
}

// The expected values fit a small step of |max| / 16 + 1 and a large step of |max| / 4 + 1. For
// 1600 that gives 101 and 401. For -40 the magnitude is used, which gives 3 and 11 rather than
// steps below zero.
TEST(SetupScrollBars, StepsFromTheMaximum) {
    EXPECT_EQ(mdlProgCode::barSteps(1600), (BarSteps{1600, 101, 401}));
    EXPECT_EQ(mdlProgCode::barSteps(15), (BarSteps{15, 1, 4}));
    EXPECT_EQ(mdlProgCode::barSteps(-40), (BarSteps{-40, 3, 11}));
}

TEST(MouseWheel, ScrollBarStepsAndClamps) {
    struct Case {
        const char* name;
        int value, rotation, expected;
    };
    // A bar from 0 to 100 with a step of 20.
    const Case cases[] = {
        {"away from the user at Min stays", 0, 120, 0}, {"towards the user at Max stays", 100, -120, 100},
        {"5 below Max ends at Max", 95, -120, 100},     {"one step up", 50, 120, 30},
        {"one step whatever the size", 50, -720, 70},   {"a rotation of 0 moves nothing", 50, 0, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mdlMouseWheel::wheelBarValue(c.value, 0, 100, 20, c.rotation), c.expected);
    }
}

TEST(MouseWheel, GridTopRowStepsAndClamps) {
    // Arguments are the top row, the row count and the rotation. Row 9 of 10 is the last row, so
    // it cannot move down. Any negative rotation, even -1, moves down one row, and 240 still moves
    // up only one row.
    EXPECT_EQ(mdlMouseWheel::wheelGridTopRow(9, 10, -120), 9); // last row stays
    EXPECT_EQ(mdlMouseWheel::wheelGridTopRow(0, 10, 120), 0);
    EXPECT_EQ(mdlMouseWheel::wheelGridTopRow(4, 10, 240), 3);
    EXPECT_EQ(mdlMouseWheel::wheelGridTopRow(4, 10, -1), 5);
    EXPECT_EQ(mdlMouseWheel::wheelGridTopRow(4, 10, 0), 4);
}

// The accumulator passes on a multiple of 120 once the running total reaches it and keeps the
// rest. For -30, -100, -110: the first call passes 0 with -30 kept. The second reaches -130,
// passes -120 and keeps -10. The third reaches -120 and passes it.
TEST(MouseWheel, SmallStepsAddUpToANotch) {
    struct Case {
        const char* name;
        std::vector<int> deltas;
        std::vector<int> passed;
    };
    const Case cases[] = {
        {"a notch at once", {120}, {120}},
        {"three touchpad steps", {40, 40, 40}, {0, 0, 120}},
        {"the remainder is kept", {-30, -100, -110}, {0, -120, -120}},
        {"back and forth cancels", {60, -60, 60}, {0, 0, 0}},
        {"a fast wheel's double notch is one message", {240}, {240}},
        {"sideways scrolling has no vertical part", {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mdlMouseWheel::WheelAccumulator acc;
        std::vector<int> passed;
        // A fresh accumulator per case, so no remainder carries over between cases.
        for (int d : c.deltas)
            passed.push_back(acc.add(d));
        EXPECT_EQ(passed, c.passed);
    }
}

TEST(MainWindow, BackgroundPictureByScreenWidth) {
    const struct {
        int width;
        const char* file;
    } cases[] = {
        {23001, "hxback1600.hxi"}, {23000, "hxback1280.hxi"}, {19001, "hxback1280.hxi"},
        {19000, "hxback1152.hxi"}, {17001, "hxback1152.hxi"}, {17000, "hxback1024.hxi"},
        {15001, "hxback1024.hxi"}, {15000, "hxback800.hxi"},  {11001, "hxback800.hxi"},
        {11000, "hxback640.hxi"},  {0, "hxback640.hxi"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mdimain::backgroundPictureName(c.width), QString::fromLatin1(c.file)) << c.width;
}

TEST(MainWindow, HelpTopicsByCaption) {
    EXPECT_EQ(mdimain::helpTopicFor(QStringLiteral("Tournament Information")),
              QStringLiteral("topics\\TournyForm.htm"));
    EXPECT_EQ(mdimain::helpTopicFor(QStringLiteral("Club Information")),
              QStringLiteral("topics\\ClubForm.htm"));
    // Exact comparison; windows without a topic give none.
    EXPECT_EQ(mdimain::helpTopicFor(QStringLiteral("reports")), QString());
    EXPECT_EQ(mdimain::helpTopicFor(QStringLiteral("Update Time Sheets")), QString());
    EXPECT_EQ(mdimain::helpTopicFor(QStringLiteral("Heatsmith")), QString());
}

TEST(InitBrowser, LookupTakesTheFirstExactKey) {
    help::UrlRowTable table;
    table[0] = {QStringLiteral("nafahome"), QStringLiteral("https://a.example/")};
    table[1] = {QStringLiteral("c3"), QStringLiteral("https://upper.example/")};
    table[2] = {QStringLiteral("c3"), QStringLiteral("https://lower.example/")};
    table[3] = {QStringLiteral("c5"), QString()};
    // Rows 1 and 2 share the key "c3", and the earlier row wins. A key that is present with an
    // empty URL gives an empty string, not nullopt, while a case difference or a trailing space
    // finds nothing.
    EXPECT_EQ(help::lookupUrl(table, QStringLiteral("c3")), QStringLiteral("https://upper.example/"));
    EXPECT_EQ(help::lookupUrl(table, QStringLiteral("c5")), QString());
    EXPECT_EQ(help::lookupUrl(table, QStringLiteral("NAFAHome")), std::nullopt);
    EXPECT_EQ(help::lookupUrl(table, QStringLiteral("c3 ")), std::nullopt);
}

TEST(SetPrinterPaper, SetsThePaperOfTheJobOnly) {
    dialogs::ScriptedDialogs script;
    QPrinter job;
    // PDF output lets the job be changed without a physical printer being present.
    job.setOutputFormat(QPrinter::PdfFormat);
    job.setPageSize(QPageSize(QPageSize::A4));
    // An empty printer name leaves the job on its own printer. The call succeeds without showing
    // any box.
    EXPECT_TRUE(PrinterCode::SetPrinterPaper(job, QString(), 2, PrinterCode::PaperLetter));
    EXPECT_EQ(job.pageLayout().pageSize().id(), QPageSize::Letter);
    EXPECT_TRUE(script.shown().isEmpty());

    // An unknown paper number changes nothing and says nothing.
    EXPECT_FALSE(PrinterCode::SetPrinterPaper(job, QString(), 2, 4242));
    EXPECT_EQ(job.pageLayout().pageSize().id(), QPageSize::Letter);

    // A printer that does not exist is told, and the job keeps its paper.
    script.answer(dialogs::Answer::Ok);
    // The page is reset to A4 so the check below proves that the failed call did not switch it to
    // Letter.
    job.setPageSize(QPageSize(QPageSize::A4));
    EXPECT_FALSE(PrinterCode::SetPrinterPaper(job, QStringLiteral("No Such Printer 4711"), 2,
                                              PrinterCode::PaperLetter));
    ASSERT_EQ(script.messages(), QStringList{QString::fromLatin1(msg::PrinterSettingsFailed)});
    EXPECT_EQ(script.shown()[0].icon, dialogs::Icon::Warning);
    EXPECT_EQ(script.shown()[0].caption, QStringLiteral("Heatsmith"));
    EXPECT_EQ(job.pageLayout().pageSize().id(), QPageSize::A4);
    // No box was shown beyond those the script had answers for.
    EXPECT_TRUE(script.unexpected().isEmpty());
}
