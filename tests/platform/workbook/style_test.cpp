/*
 * Checks that a Style's equality and its hash agree, and that both look at every member the writer
 * relies on to tell formats apart. Each change is made to a copy of one base style: the copy must
 * compare unequal and hash differently. Rebuilding the base with its members set in another order
 * must give equality and an equal hash.
 */
#include "platform/workbook/Style.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace workbook;

// The writer makes one format per distinct style by this hash: equal styles must hash alike,
// and a style differing in any one member must be another format (and should hash apart).
TEST(Style, EachMemberMakesAnotherStyle) {
    // The base sets some members and leaves the rest unset, so the changes cover setting an unset
    // member as well as changing or clearing a set one.
    Style base;
    base.fontName = QStringLiteral("Arial");
    base.fontSize = 10;
    base.bold = false;
    base.borders[0] = Border{LineStyle::Continuous, Weight::Thin};
    // Several changes set a member to a plain value that must still differ from leaving it unset:
    // italic false, a black Rgb{}, HAlign::General, locked either way, and Border{} in place of a
    // border.
    const std::vector<std::pair<const char*, std::function<void(Style&)>>> changes{
        {"font name", [](Style& s) { s.fontName = QStringLiteral("Arial Black"); }},
        {"no font name", [](Style& s) { s.fontName.reset(); }},
        {"font size", [](Style& s) { s.fontSize = 10.5; }},
        {"bold", [](Style& s) { s.bold = true; }},
        {"bold unset", [](Style& s) { s.bold.reset(); }},
        {"italic", [](Style& s) { s.italic = false; }},
        {"underline", [](Style& s) { s.underline = true; }},
        {"font colour", [](Style& s) { s.fontColor = Rgb::fromBgr(255); }},
        {"black font", [](Style& s) { s.fontColor = Rgb{}; }},
        {"fill", [](Style& s) { s.fill = Rgb::fromBgr(65535); }},
        {"black fill", [](Style& s) { s.fill = Rgb{}; }},
        {"centred", [](Style& s) { s.hAlign = HAlign::Center; }},
        {"general", [](Style& s) { s.hAlign = HAlign::General; }},
        {"top", [](Style& s) { s.vAlign = VAlign::Top; }},
        {"wrap", [](Style& s) { s.wrap = true; }},
        {"number format", [](Style& s) { s.numberFormat = QStringLiteral("0.000"); }},
        {"unlocked", [](Style& s) { s.locked = false; }},
        {"locked", [](Style& s) { s.locked = true; }},
        {"medium left", [](Style& s) { s.borders[0]->weight = Weight::Medium; }},
        {"double left", [](Style& s) { s.borders[0]->style = LineStyle::Double; }},
        {"no left", [](Style& s) { s.borders[0].reset(); }},
        {"left drawn as none", [](Style& s) { s.borders[0] = Border{}; }},
        {"bottom",
         [](Style& s) {
             s.borders[3] = Border{LineStyle::Continuous, Weight::Thin};
         }},
        {"top line",
         [](Style& s) {
             s.borders[1] = Border{LineStyle::Dot, Weight::Thin};
         }},
    };
    for (const auto& [name, change] : changes) {
        Style other = base;
        change(other);
        EXPECT_FALSE(other == base) << name;
        // A different hash is expected for each change here, a stricter demand than equality alone
        // makes.
        EXPECT_NE(other.hash(), base.hash()) << name;
    }
    // The same settings made in another order are the same format.
    Style again;
    again.borders[0] = Border{LineStyle::Continuous, Weight::Thin};
    again.bold = false;
    again.fontSize = 10;
    // The name is joined from two pieces, so equality has to compare the text itself.
    again.fontName = QStringLiteral("Ari") + QStringLiteral("al");
    EXPECT_TRUE(again == base);
    EXPECT_EQ(again.hash(), base.hash());
    EXPECT_EQ(Style{}.hash(), Style{}.hash());
}

} // namespace
