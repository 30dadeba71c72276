/*
 * Tests the pure rules behind the web views: the steps of the loading animation, the address
 * history, Ctrl+Enter completion, which addresses from the settings file or the address box are
 * taken, and how a form's local copy is named from its address. Every test except the last calls
 * one help function per case and compares the result. The last test reads the shipped hsmurl.hxt
 * with parseUrlCard and checks it against the VaroForms folder shipped beside it.
 */
#include "help/WebRules.h"

#include "help/UrlCard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using help::AnimationTick;

// Step n for 0 to 5 shows "Loading" followed by n dots and gives n+1 as the next step. Step 6
// shows six dots, gives 0 and marks the cycle as ended.
TEST(WebRules, AnimationCountsDotsThenEndsTheCycle) {
    const AnimationTick expected[] = {
        {"Loading", 1, false},      {"Loading.", 2, false},    {"Loading..", 3, false},
        {"Loading...", 4, false},   {"Loading....", 5, false}, {"Loading.....", 6, false},
        {"Loading......", 0, true},
    };
    for (int step = 0; step <= 6; ++step)
        EXPECT_EQ(help::animationTick(step), expected[step]) << "step " << step;
}

// One history case: the list before the visit, the address visited and the list expected after.
struct HistoryCase {
    const char* name;
    QStringList before;
    QString url;
    QStringList after;
};

// historyAfter returns a new list with the address at the front and its earlier copy taken out.
// For example, {B, A, C} visited at C gives {C, B, A}. Comparison is case-sensitive, and an empty
// or null address leaves the list as it was.
TEST(WebRules, HistoryKeepsEachAddressOnceLatestFirst) {
    const HistoryCase cases[] = {
        {"first page", {}, "A", {"A"}},
        {"new page on top", {"A"}, "B", {"B", "A"}},
        {"revisit moves up", {"B", "A"}, "A", {"A", "B"}},
        {"same page again", {"A", "B"}, "A", {"A", "B"}},
        {"only first copy moved", {"B", "A", "C"}, "C", {"C", "B", "A"}},
        {"case counts", {"http://a/"}, "HTTP://A/", {"HTTP://A/", "http://a/"}},
        {"empty never enters", {"A"}, "", {"A"}},
        {"null never enters", {}, QString(), {}},
    };
    for (const HistoryCase& c : cases)
        EXPECT_EQ(help::historyAfter(c.before, c.url), c.after) << c.name;
}

// Feeds each result back in, as a browsing session would: A gives {A}, B gives {B, A}, and A again
// moves A up to give {A, B}.
TEST(WebRules, VisitingABAGivesAB) {
    QStringList history;
    for (const char* url : {"A", "B", "A"})
        history = help::historyAfter(history, QString::fromLatin1(url));
    EXPECT_EQ(history, QStringList({"A", "B"}));
}

TEST(WebRules, CtrlEnterCompletesAWord) {
    EXPECT_EQ(help::completeAddress("varo"), "http://www.varo.com");
    EXPECT_EQ(help::completeAddress("a b"), "http://www.a b.com");
}

// Only http and https are taken, in either case, and only with a host after the scheme. An encoded
// NUL anywhere, in the path or in the query, refuses the address, as do a bare host name and every
// other scheme.
TEST(WebRules, OnlyWebAddressesComeFromSettings) {
    const struct {
        const char* url;
        bool taken;
    } cases[] = {
        {"https://www.varo.example/forms/c1.htm", true},
        {"http://127.0.0.1:8080/x", true},
        {"HTTPS://WWW.VARO.EXAMPLE/", true},
        {"", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"data:text/html,<b>x</b>", false},
        {"ftp://varo.example/c1.pdf", false},
        {"www.varo.example", false},
        {"https://", false},
        {"https://v.example/forms/c1%00.htm", false},
        {"https://v.example/forms/c1.htm?x=%00", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(help::isWebAddress(QString::fromLatin1(c.url)), c.taken) << c.url;
}

TEST(WebRules, TypedAddressesMayBeWebOrFile) {
    EXPECT_EQ(help::typedAddress("https://varo.example/a"), "https://varo.example/a");
    EXPECT_EQ(help::typedAddress("varo.example"), "http://varo.example");
    EXPECT_EQ(help::typedAddress("file:///tmp/a.htm"), "file:///tmp/a.htm");
    EXPECT_EQ(help::typedAddress("javascript:alert(1)"), std::nullopt);
    EXPECT_EQ(help::typedAddress("data:text/html,x"), std::nullopt);
    EXPECT_EQ(help::typedAddress("   "), std::nullopt);
}

// The name is the last path segment, taken before any query or fragment, even one holding slashes,
// and then percent-decoded, so "c%201.htm" gives "c 1.htm". An empty segment, a dot segment (even
// percent-encoded), a backslash, an encoded separator or an encoded NUL gives std::nullopt.
TEST(WebRules, LocalCopyNameIsTheLastSegmentDecoded) {
    const struct {
        const char* url;
        std::optional<QString> name;
    } cases[] = {
        {"https://v.example/forms/c1.htm", "c1.htm"},
        {"https://v.example/forms/c1.htm?lang=en", "c1.htm"},
        {"https://v.example/forms/c1.htm#page=2", "c1.htm"},
        {"https://v.example/forms/c1.htm?a=/b#c/d", "c1.htm"},
        {"https://v.example/forms/c%201.htm", "c 1.htm"},
        {"c1.htm", "c1.htm"},
        {"https://v.example/forms/", std::nullopt},
        {"https://v.example/forms/..", std::nullopt},
        {"https://v.example/forms/.", std::nullopt},
        {"https://v.example/forms/%2E%2E", std::nullopt},
        {"https://v.example/forms\\..\\master.hxd", std::nullopt},
        {"https://v.example/forms/..%5Cmaster.hxd", std::nullopt},
        {"https://v.example/forms/..%2Fmaster.hxd", std::nullopt},
        {"https://v.example/forms/c1%00.htm", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(help::localCopyName(QString::fromLatin1(c.url)), c.name) << c.url;
}

// The shipped settings and the shipped copies go together: every form's address is a web
// address whose last segment names a copy in VaroForms.
TEST(WebRules, ShippedFormsHaveLocalCopies) {
    // HEATSMITH_DATA_DIR is a string literal joined to the path at compile time.
    QFile file(QStringLiteral(HEATSMITH_DATA_DIR "/hsmurl.hxt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const help::UrlCard card = help::parseUrlCard(QString::fromUtf8(file.readAll()));
    // A card with an error may have stopped before the form rows, so the row checks below would
    // mean nothing.
    ASSERT_FALSE(card.error);
    QStringList keys{"rules"};
    for (int n = 1; n <= 19; ++n)
        if (n != 14)
            keys << QStringLiteral("c%1").arg(n);
    const QDir forms(QStringLiteral(HEATSMITH_DATA_DIR "/VaroForms"));
    for (const QString& key : keys) {
        // Takes the first row with the key, which is the row parseUrlCard read first for that key.
        const auto row =
            std::find_if(card.rows.begin(), card.rows.end(), [&](const auto& r) { return r[0] == key; });
        ASSERT_NE(row, card.rows.end()) << key.toStdString();
        const QString url = (*row)[1];
        EXPECT_TRUE(url.startsWith(QLatin1String("https://"))) << url.toStdString();
        const std::optional<QString> name = help::localCopyName(url);
        ASSERT_TRUE(name) << url.toStdString();
        EXPECT_TRUE(QFileInfo(forms.filePath(*name)).isFile()) << name->toStdString();
    }
    // With every form's copy found above, an equal file count means the folder holds nothing
    // beyond these copies, and no two forms share one.
    EXPECT_EQ(forms.entryList(QDir::Files).size(), keys.size());
}

} // namespace
