/*
 * Checks the help file the build compiles and the ChmArchive reader that opens it. One test reads
 * the built file's contents and index through readSitemap and flatten, and checks that each page
 * they name is inside the file. The others cover the path forms read accepts, refusal of files
 * that are not help files or are cut short, popup text lookup, and ChmArchive::normalPath.
 */
#include "platform/htmlhelp/ChmArchive.h"
#include "platform/htmlhelp/HtmlHelp.h"
#include "platform/htmlhelp/Sitemap.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using htmlhelp::ChmArchive;

namespace {

QString builtHelpFile() {
    // The macro is pasted onto the literal at compile time, so the path points into the program
    // folder the build set, whatever the working directory.
    return QStringLiteral(HEATSMITH_PROGRAM_DIR "/HXHELP.chm");
}

} // namespace

// The help file the build compiled: every entry of its contents and index opens a page it
// holds (a topic left out of the project's file list fails here), and the window topics are in.
TEST(HelpFile, BuiltFileResolvesEveryEntry) {
    const ChmArchive chm(builtHelpFile());
    ASSERT_TRUE(chm.isOpen()) << builtHelpFile().toStdString();
    EXPECT_EQ(chm.defaultTopic(), QStringLiteral("welcome.htm"));
    EXPECT_EQ(chm.title(), QStringLiteral("Heatsmith Help"));
    for (const QString& name : {chm.contentsFile(), chm.indexFile()}) {
        SCOPED_TRACE(name.toStdString());
        const std::optional<QByteArray> text = chm.read(name);
        ASSERT_TRUE(text);
        // flatten brings in nested entries too, so pages under headings are checked as well as
        // top-level ones.
        const QList<htmlhelp::SitemapEntry> entries = htmlhelp::flatten(htmlhelp::readSitemap(*text));
        EXPECT_GT(entries.size(), 9);
        for (const htmlhelp::SitemapEntry& e : entries) {
            // Entries without a Local value, such as headings, name no page and are skipped.
            if (!e.local.isEmpty()) {
                EXPECT_TRUE(chm.contains(e.local)) << e.name.toStdString() << " -> " << e.local.toStdString();
            }
        }
    }
    // These are the nine window topics, matching the nine children asserted for "Using the Forms"
    // at the end.
    for (const char* topic : {"TournyForm", "DogForm", "CaptainForm", "TeamForm", "DivForm", "RSForm",
                              "TimeSheetForm", "ReportsForm", "ClubForm"})
        EXPECT_TRUE(chm.contains(QStringLiteral("/topics/%1.htm").arg(QLatin1String(topic)))) << topic;

    // "Using the Forms" heads the window topics in the contents, as the divisions message says.
    const QList<htmlhelp::SitemapEntry> toc = htmlhelp::readSitemap(*chm.read(chm.contentsFile()));
    // The unflattened sitemap is used here, so only top-level headings are searched.
    const auto forms = std::find_if(
        toc.begin(), toc.end(), [](const auto& e) { return e.name == QStringLiteral("Using the Forms"); });
    ASSERT_NE(forms, toc.end());
    EXPECT_EQ(forms->children.size(), 9);
}

TEST(HelpFile, PathsAreReadWithEitherSeparator) {
    const ChmArchive chm(builtHelpFile());
    ASSERT_TRUE(chm.isOpen());
    // The same page read through a backslash path and through a slash path with a fragment must
    // give identical bytes.
    const std::optional<QByteArray> back = chm.read(QStringLiteral("topics\\TournyForm.htm"));
    const std::optional<QByteArray> slash = chm.read(QStringLiteral("/topics/TournyForm.htm#top"));
    ASSERT_TRUE(back);
    ASSERT_TRUE(slash);
    EXPECT_EQ(*back, *slash);
    EXPECT_TRUE(back->contains("Tournament Information"));
    // A missing page reads as an empty optional, not as empty bytes.
    EXPECT_FALSE(chm.read(QStringLiteral("topics\\Nothing.htm")));
    EXPECT_TRUE(chm.files().contains(QStringLiteral("/topics/TournyForm.htm")));
}

TEST(HelpFile, AFileThatIsNoHelpFileDoesNotOpen) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.chm"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is not a compiled help file");
    f.close();
    EXPECT_FALSE(ChmArchive(path).isOpen());
    EXPECT_FALSE(ChmArchive(dir.filePath(QStringLiteral("none.chm"))).isOpen());
    // read on an archive that failed to open also gives nothing.
    EXPECT_FALSE(ChmArchive(path).read(QStringLiteral("/welcome.htm")));
}

// A copy cut short (a failed download or copy) opens its header and directory but not its pages:
// it is refused as a whole, however little is missing.
TEST(HelpFile, AFileCutShortDoesNotOpen) {
    QFile whole(builtHelpFile());
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    QTemporaryDir dir;
    // There are two cuts: half the file, and all but its last byte. For example, a 100000-byte
    // file is written out at 50000 and at 99999 bytes.
    for (const qsizetype size : {bytes.size() / 2, bytes.size() - 1}) {
        const QString path = dir.filePath(QStringLiteral("cut%1.chm").arg(size));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.left(size));
        f.close();
        EXPECT_FALSE(ChmArchive(path).isOpen()) << size << " of " << bytes.size();
    }
}

TEST(HelpFile, PopupTopics) {
    // The line endings are mixed: topic 1 uses CRLF and topic 20 plain LF.
    const QString text = QStringLiteral(".topic 1\r\nFirst line\r\nsecond\r\n.topic 20\nTwenty\n");
    // Line ends come back as \n, and the break before the next .topic is dropped.
    EXPECT_EQ(htmlhelp::popupTopic(text, 1), QStringLiteral("First line\nsecond"));
    EXPECT_EQ(htmlhelp::popupTopic(text, 20), QStringLiteral("Twenty"));
    // Topic 2 is not in the text, so there is no value at all.
    EXPECT_FALSE(htmlhelp::popupTopic(text, 2));
}

TEST(HelpFile, NormalPaths) {
    // Read top down, the pairs show the rules: backslashes become slashes, a fragment after the
    // name is cut, a leading ./ goes, and a leading slash is added. A # that begins a name, as in
    // /#SYSTEM, stays.
    const std::pair<const char*, const char*> cases[] = {
        {"topics\\TournyForm.htm", "/topics/TournyForm.htm"},
        {"/topics/x.htm#part", "/topics/x.htm"},
        {"./welcome.htm", "/welcome.htm"},
        {"/#SYSTEM", "/#SYSTEM"},
        {"$WWKeywordLinks/Data", "/$WWKeywordLinks/Data"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(ChmArchive::normalPath(QLatin1String(in)), QLatin1String(out)) << in;
}
