/*
 * Tests the reading of the URL settings file, first by feeding text straight to help::parseUrlCard
 * and then through help::InitUrlCard against a test program folder. The parser cases are a table:
 * each gives raw bytes, the key and address pairs expected in order, the expected search address
 * and the error number expected to stop the reading. The file tests reset the mdlProgCode globals,
 * UrlTable and SearchUrl, before and after each test, because InitUrlCard writes to them.
 * ScriptedDialogs records any message box shown and supplies its answer. A last group checks how
 * help::readSettingsText decodes a file and which AppError it throws when it cannot read one.
 */
#include "help/UrlCard.h"

#include "core/mdlProgCode.h"
#include "fixtures/TestProgramFolder.h"
#include "platform/dialogs/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

using Rows = std::vector<std::pair<QString, QString>>;

// One parser case. Rows past those listed must come back empty, and the name becomes the test's
// name.
struct UrlCase {
    const char* name;
    QByteArray text;
    Rows rows;      // rows filled, in order
    QString search; // expected SearchUrl
    // Every case in this table that stops uses 5, and the test also expects that error's
    // description to be "Invalid procedure call or argument".
    int error = 0;  // number of the error that stopped the reading, 0 for none
};

// Builds count well-formed lines, so lines(2) gives "k0<>a0\nk1<>a1\n"; eol lets a case use CRLF
// instead.
QByteArray lines(int count, const char* eol = "\n") {
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += "k" + QByteArray::number(i) + "<>a" + QByteArray::number(i) + eol;
    return text;
}

// Gives the rows lines(count) should produce, so rowsOf(2) is {k0,a0},{k1,a1}.
Rows rowsOf(int count) {
    Rows rows;
    for (int i = 0; i < count; ++i)
        rows.emplace_back("k" + QString::number(i), "a" + QString::number(i));
    return rows;
}

// Built once in a function-local static. The error cases show that a line failing to split stops
// the reading but keeps every row read before it, and the last three cases show that only 31 rows
// are read, so anything after them, even a bad line, is never looked at.
const std::vector<UrlCase>& urlCases() {
    static const std::vector<UrlCase> cases = {
        {"KeyAndAddress", "VAROHome<>https://v/\n", {{"VAROHome", "https://v/"}}, {}},
        {"NoFinalLineEnd", "c1<>x", {{"c1", "x"}}, {}},
        {"Crlf", "c1<>x\r\nc2<>y\r\n", {{"c1", "x"}, {"c2", "y"}}, {}},
        {"LoneCr", "c1<>x\rc2<>y", {{"c1", "x"}, {"c2", "y"}}, {}},
        {"BlankLinesHoldNoItem", "\n\nc1<>x\r\n   \r\n\r\nc2<>y\n\n", {{"c1", "x"}, {"c2", "y"}}, {}},
        {"EmptyFile", "", {}, {}},
        {"QuotedCommaStaysInAddress", "\"c6<>https://v/a,b.pdf\"\n", {{"c6", "https://v/a,b.pdf"}}, {}},
        {"UnquotedCommaSplitsAndStops", "c6<>https://v/a,b.pdf\nc7<>z\n", {{"c6", "https://v/a"}}, {}, 5},
        {"ThirdLineWithoutLtStops", "a<>1\nb<>2\nc>3\nd<>4\n", {{"a", "1"}, {"b", "2"}}, {}, 5},
        {"TrailingCommaGivesEmptyItem", "a<>1,\n", {{"a", "1"}}, {}, 5},
        {"BlanksAroundUnquotedItem", "  c1<>x \t\n", {{"c1", "x"}}, {}},
        {"QuotedKeepsBlanks", "\" c1<>x \"\n", {{" c1", "x "}}, {}},
        {"TextAfterClosingQuoteDropped", "\"a<>1\"junk,\"b<>2\"\n", {{"a", "1"}, {"b", "2"}}, {}},
        {"UnclosedQuoteEndsAtLineEnd", "\"a<>1,2\nb<>3\n", {{"a", "1,2"}, {"b", "3"}}, {}},
        {"EmptyAddress", "c5<>\n", {{"c5", ""}}, {}},
        {"NoGtIsWholeItem", "c5<x\n", {{"c5", "c5<x"}}, {}},
        {"TextBetweenLtAndGtIsDropped", "c5<zz>x\n", {{"c5", "x"}}, {}},
        {"KeysKeepTheirCase", "varohome<>x\n", {{"varohome", "x"}}, {}},
        {"SearchSetsSearchUrl", "Search<>s\n", {{"Search", "s"}}, "s"},
        {"LastSearchWins", "Search<>s1\nSearch<>s2\n", {{"Search", "s1"}, {"Search", "s2"}}, "s2"},
        {"SearchIsCaseSensitive", "search<>s\n", {{"search", "s"}}, {}},
        {"DuplicateKeysBothKept", "c3<>u\nc3<>l\n", {{"c3", "u"}, {"c3", "l"}}, {}},
        {"ThirtyOneLinesFit", lines(31), rowsOf(31), {}},
        {"LinesPast31Ignored", lines(40, "\r\n"), rowsOf(31), {}},
        {"MalformedPast31Ignored", lines(31) + "bad\n", rowsOf(31), {}},
    };
    return cases;
}

// The fixture holds no state; each instance only reads its UrlCase through GetParam.
class UrlCardParse : public testing::TestWithParam<UrlCase> {};

TEST_P(UrlCardParse, ReadsItems) {
    const UrlCase& c = GetParam();
    // parseUrlCard takes decoded text and returns a value, so these cases touch no file and no
    // global.
    const help::UrlCard card = help::parseUrlCard(QString::fromUtf8(c.text));
    // ASSERT rather than EXPECT, because the loop below indexes c.rows by card.count and a wrong
    // count would read past the vector.
    ASSERT_EQ(card.count, static_cast<int>(c.rows.size()));
    // Walks all help::UrlRows slots, not just the filled ones, so a stray row written after the
    // last expected one also fails.
    for (int i = 0; i < help::UrlRows; ++i) {
        const QString key = i < card.count ? c.rows[i].first : QString();
        const QString address = i < card.count ? c.rows[i].second : QString();
        EXPECT_EQ(card.rows[i][0], key) << "row " << i;
        EXPECT_EQ(card.rows[i][1], address) << "row " << i;
    }
    EXPECT_EQ(card.searchUrl, c.search);
    // error is tested for truth before number() is called, and a card without an error counts as
    // number 0.
    EXPECT_EQ(card.error ? card.error->number() : 0, c.error);
    if (card.error) {
        EXPECT_EQ(card.error->description(), QStringLiteral("Invalid procedure call or argument"));
    }
}

// gtest builds each test's name from the case name, so these names have to stay unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Lines, UrlCardParse, testing::ValuesIn(urlCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// resetState runs on both sides of each test, so a table filled by one test cannot leak into the
// next. The folder is built without a database, but it holds an hsmurl.hxt, which the missing-file
// test depends on when it removes it.
class UrlCardFile : public testing::Test {
protected:
    void SetUp() override { mdlProgCode::resetState(); }
    void TearDown() override { mdlProgCode::resetState(); }
    TestProgramFolder folder{TestProgramFolder::Database::None};
};

TEST_F(UrlCardFile, ShippedFileHasEveryKeyAndNoBox) {
    // The script must exist before InitUrlCard runs so that any box shown is recorded. An empty
    // shown() then means the shipped file read with no error.
    dialogs::ScriptedDialogs script;
    help::InitUrlCard();
    EXPECT_TRUE(script.shown().isEmpty());

    // Only slots with a key go into the map. QMap::insert replaces an existing entry, so a
    // repeated key keeps the address of its last row.
    QMap<QString, QString> addresses;
    for (const auto& row : mdlProgCode::UrlTable)
        if (!row[0].isEmpty())
            addresses.insert(row[0], row[1]);
    // The form keys are rules plus c1 to c19 without c14, 19 in all.
    QStringList forms = {QStringLiteral("rules")};
    for (int n = 1; n <= 19; ++n)
        if (n != 14)
            forms << QStringLiteral("c%1").arg(n);
    for (const QString& key : forms + QStringList{QStringLiteral("VAROHome"), QStringLiteral("HSMHome"),
                                                  QStringLiteral("Search")}) {
        ASSERT_TRUE(addresses.contains(key)) << key.toStdString();
        EXPECT_TRUE(addresses[key].startsWith(QLatin1String("https://"))) << key.toStdString();
    }
    // A form's local copy is named after the last part of its address, so it must have one.
    for (const QString& key : forms)
        EXPECT_FALSE(addresses[key].section(QLatin1Char('/'), -1).isEmpty()) << key.toStdString();
    // A non-empty SearchUrl shows the shipped file has a Search row.
    EXPECT_FALSE(mdlProgCode::SearchUrl.isEmpty());
}

TEST_F(UrlCardFile, MissingFileIsOneMinorErrorAndEmptyTable) {
    // Removing the file must succeed, otherwise the test would not be reading a missing file at
    // all.
    ASSERT_TRUE(QFile::remove(folder.file("hsmurl.hxt")));
    // A stale value set before reading proves that InitUrlCard clears SearchUrl even when it finds
    // no file.
    mdlProgCode::SearchUrl = QStringLiteral("stale");
    dialogs::ScriptedDialogs script;
    // The single box the missing file brings up takes this No. The test then checks that exactly
    // one box was shown and that the script logged nothing unexpected.
    script.answer(dialogs::Answer::No);
    help::InitUrlCard();
    EXPECT_EQ(script.shown().size(), 1);
    EXPECT_TRUE(script.unexpected().isEmpty());
    for (const auto& row : mdlProgCode::UrlTable) {
        EXPECT_TRUE(row[0].isEmpty());
        EXPECT_TRUE(row[1].isEmpty());
    }
    EXPECT_TRUE(mdlProgCode::SearchUrl.isEmpty());
}

TEST_F(UrlCardFile, MalformedLineKeepsRowsBeforeItAndReportsOnce) {
    // With CRLF endings the third line, "broken", cannot be split. Rows 0 and 1 stay filled, row 2
    // stays empty, and "d<>4" after it is never read, so row 3 is empty too.
    folder.writeFile("hsmurl.hxt", "a<>1\r\nSearch<>s\r\nbroken\r\nd<>4\r\n");
    dialogs::ScriptedDialogs script;
    script.answer(dialogs::Answer::No);
    help::InitUrlCard();
    EXPECT_EQ(script.shown().size(), 1);
    EXPECT_TRUE(script.unexpected().isEmpty());
    EXPECT_EQ(mdlProgCode::UrlTable[0][0], QStringLiteral("a"));
    EXPECT_EQ(mdlProgCode::UrlTable[1][1], QStringLiteral("s"));
    EXPECT_TRUE(mdlProgCode::UrlTable[2][0].isEmpty());
    EXPECT_TRUE(mdlProgCode::UrlTable[3][0].isEmpty());
    // SearchUrl keeps the value taken from row 1, set before the reading stopped.
    EXPECT_EQ(mdlProgCode::SearchUrl, QStringLiteral("s"));
}

TEST_F(UrlCardFile, ReadsLatin1AndUtf8) {
    // The same text saved as UTF-8 with a byte order mark and as Latin-1 bytes must both decode to
    // the one expected string, with the mark removed.
    folder.writeFile("u.hxt", "\xEF\xBB\xBFk<>caf\xC3\xA9\n");
    EXPECT_EQ(help::readSettingsText(folder.file("u.hxt")), QStringLiteral("k<>caf\u00e9\n"));
    folder.writeFile("l.hxt", "k<>caf\xE9\n");
    EXPECT_EQ(help::readSettingsText(folder.file("l.hxt")), QStringLiteral("k<>caf\u00e9\n"));
}

TEST_F(UrlCardFile, UnreadableFileErrors) {
    // FAIL is reached only if readSettingsText returns instead of throwing.
    try {
        help::readSettingsText(folder.file("absent.hxt"));
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrNo::FileNotFound);
        EXPECT_EQ(e.description(), QStringLiteral("File not found"));
    }
    // A directory with a file's name exists, so opening it fails with a different error from the
    // absent file: FileIo rather than FileNotFound.
    ASSERT_TRUE(QDir(folder.path()).mkdir("folder.hxt"));
    try {
        help::readSettingsText(folder.file("folder.hxt"));
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrNo::FileIo);
    }
}

} // namespace
