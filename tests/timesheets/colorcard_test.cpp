/*
 * Tests how colour-band text is split into the four class tables and how InitColorCard loads
 * hsmcolor.hxt from the program folder. ColorCardParse feeds each ColorCase to parseColorCard and
 * checks bands[0] to bands[3] against the regular, multibreed, open and vets lists. ColorCardFile
 * works on the shared mdlProgCode colour tables, which it resets before and after each test so no
 * test sees another's entries. ScriptedDialogs records any message box a load raises.
 */
#include "timesheets/ColorCard.h"

#include "core/mdlProgCode.h"
#include "fixtures/TestProgramFolder.h"
#include "platform/dialogs/ScriptedDialogs.h"

#include <QFile>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The file as the Color Settings dialog writes it: 60 quoted lines, class by class.
QByteArray dialogFile(const char* eol = "\r\n") {
    QByteArray text;
    // Class letters go in table order r, m, o, v, each with 15 divisions; for example 'm' and d =
    // 3 write "m3<>300" in quotes.
    for (const char cls : {'r', 'm', 'o', 'v'})
        for (int d = 1; d <= 15; ++d)
            text += "\"" + QByteArray(1, cls) + QByteArray::number(d) + "<>" + QByteArray::number(d * 100) +
                    "\"" + eol;
    return text;
}

QStringList hundreds() {
    // Matches the 15 values dialogFile writes for any one class: "100" to "1500".
    QStringList bands;
    for (int d = 1; d <= 15; ++d)
        bands << QString::number(d * 100);
    return bands;
}

// The four lists are the bands each class should end up with, in the order they are filled.
struct ColorCase {
    const char* name;
    QByteArray text;
    QStringList reg, multi, open, vets;
};

const std::vector<ColorCase>& colorCases() {
    // These cases expect entries to fill a class in file order whatever number follows the letter,
    // so v1 then v7 give {"1", "3"}. Lines past a class's 15th entry are expected to be passed
    // over, as the r16 line is once regular is full.
    static const std::vector<ColorCase> cases = {
        {"DialogFileFillsAll", dialogFile(), hundreds(), hundreds(), hundreds(), hundreds()},
        {"LfOnly", dialogFile("\n"), hundreds(), hundreds(), hundreds(), hundreds()},
        {"PastSixtyNotRead", dialogFile() + "\"r1<>9\"\r\n", hundreds(), hundreds(), hundreds(), hundreds()},
        {"NoneEntry", "\"r1<>None\"\r\n", {"None"}, {}, {}, {}},
        {"Unquoted", "m3<>65535\n", {}, {"65535"}, {}, {}},
        {"OrderOfOwnClassOnly", "\"v1<>1\"\r\n\"r9<>2\"\r\n\"v7<>3\"\r\n", {"2"}, {}, {}, {"1", "3"}},
        {"CapitalsAndOthersPassedOver", "\"R1<>1\"\n\"x1<>2\"\n\" r1<>3\"\n\"o1<>4\"\n", {}, {}, {"4"}, {}},
        {"NoGtStoredWhole", "\"r1None\"\n", {"r1None"}, {}, {}, {}},
        {"QuotedCommaStaysInEntry", "\"r1<>12,34\"\n", {"12,34"}, {}, {}, {}},
        {"UnquotedCommaSplits", "r1<>12,m34\n", {"12"}, {"m34"}, {}, {}},
        {"EmptyEntry", "\"r1<>\"\n", {""}, {}, {}, {}},
        {"BlankLinesSkipped", "\r\n\"r1<>5\"\r\n\r\n   \r\n\"r2<>6\"\r\n\r\n", {"5", "6"}, {}, {}, {}},
        {"SixteenthOfAClassPassedOver",
         dialogFile().left(dialogFile().indexOf("\"m1")) + "\"r16<>7\"\r\n\"m1<>8\"\r\n",
         hundreds(),
         {"8"},
         {},
         {}},
        {"EmptyFile", "", {}, {}, {}, {}},
    };
    return cases;
}

class ColorCardParse : public testing::TestWithParam<ColorCase> {};

TEST_P(ColorCardParse, FillsClassesInOrder) {
    const ColorCase& c = GetParam();
    const timesheets::ColorCard card = timesheets::parseColorCard(QString::fromUtf8(c.text));
    EXPECT_EQ(card.bands[0], c.reg);
    EXPECT_EQ(card.bands[1], c.multi);
    EXPECT_EQ(card.bands[2], c.open);
    EXPECT_EQ(card.bands[3], c.vets);
}

// The case name becomes the test name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Lines, ColorCardParse, testing::ValuesIn(colorCases()),
                         [](const auto& info) { return std::string(info.param.name); });

class ColorCardFile : public testing::Test {
protected:
    void SetUp() override { mdlProgCode::resetState(); }
    void TearDown() override { mdlProgCode::resetState(); }
    // No database is opened because these tests touch only the colour file and tables.
    TestProgramFolder folder{TestProgramFolder::Database::None};
};

// Accepts "None" or a whole number from 0 to 16777215, the largest 24-bit value; "65535" passes,
// while "-1" and "12,34" fail.
bool isBand(const QString& entry) {
    bool ok = false;
    const long colour = entry.toLong(&ok);
    return entry == QLatin1String("None") || (ok && colour >= 0 && colour <= 16777215);
}

TEST_F(ColorCardFile, ShippedFileFillsEveryBandWithNoBox) {
    QFile shipped(folder.file("hsmcolor.hxt"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    // Sixty CRLF line ends mean 60 lines, one for each class and division.
    EXPECT_EQ(shipped.readAll().count("\r\n"), 60);

    dialogs::ScriptedDialogs script;
    timesheets::InitColorCard();
    EXPECT_TRUE(script.shown().isEmpty());
    for (const auto* table : {&mdlProgCode::RegColors, &mdlProgCode::MultiColors, &mdlProgCode::OpenColors,
                              &mdlProgCode::VetsColors})
        for (const QString& entry : *table)
            EXPECT_TRUE(isBand(entry)) << entry.toStdString();
}

TEST_F(ColorCardFile, ShortFileKeepsEntriesItDoesNotReach) {
    mdlProgCode::RegColors[9] = QStringLiteral("old");
    mdlProgCode::RegColors[14] = QStringLiteral("kept");
    QByteArray text;
    // Ten regular lines fill indices 0 to 9, so index 9 changes from "old" to "255". Index 10
    // stays empty after the reset, and index 14 keeps "kept".
    for (int d = 1; d <= 10; ++d)
        text += "\"r" + QByteArray::number(d) + "<>255\"\r\n";
    folder.writeFile("hsmcolor.hxt", text);
    dialogs::ScriptedDialogs script;
    timesheets::InitColorCard();
    EXPECT_TRUE(script.shown().isEmpty());
    EXPECT_EQ(mdlProgCode::RegColors[9], QStringLiteral("255"));
    EXPECT_TRUE(mdlProgCode::RegColors[10].isEmpty());
    EXPECT_EQ(mdlProgCode::RegColors[14], QStringLiteral("kept"));
}

TEST_F(ColorCardFile, MissingFileIsOneMinorErrorAndTablesUntouched) {
    ASSERT_TRUE(QFile::remove(folder.file("hsmcolor.hxt")));
    mdlProgCode::VetsColors[3] = QStringLiteral("65535");
    dialogs::ScriptedDialogs script;
    // The only box expected is answered No; the tables must stay as they were, so VetsColors[3]
    // keeps its value and RegColors[0] stays empty.
    script.answer(dialogs::Answer::No);
    timesheets::InitColorCard();
    EXPECT_EQ(script.shown().size(), 1);
    EXPECT_TRUE(script.unexpected().isEmpty());
    EXPECT_EQ(mdlProgCode::VetsColors[3], QStringLiteral("65535"));
    EXPECT_TRUE(mdlProgCode::RegColors[0].isEmpty());
}

} // namespace
