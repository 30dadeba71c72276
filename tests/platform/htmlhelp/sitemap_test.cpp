/*
 * Checks readSitemap, which turns the sitemap markup of a help contents or index file into a tree
 * of SitemapEntry, and flatten, which lists that tree in order. Test markup is built with item,
 * which writes one <LI><OBJECT> entry, and the expected result with entry, which builds the value
 * readSitemap should return.
 */
#include "platform/htmlhelp/Sitemap.h"

#include <gtest/gtest.h>

using htmlhelp::readSitemap;
using htmlhelp::SitemapEntry;

namespace {

// A Name param is always written and a Local param only when local is given, so item("Book") gives
// a heading with no page.
QByteArray item(const char* name, const char* local = nullptr) {
    QByteArray out =
        QByteArray("<LI> <OBJECT type=\"text/sitemap\">\n<param name=\"Name\" value=\"") + name + "\">\n";
    if (local)
        out += QByteArray("<param name=\"Local\" value=\"") + local + "\">\n";
    return out + "</OBJECT>\n";
}

// Children are taken whole, so nested expectations read as nested calls.
SitemapEntry entry(const char* name, const char* local, QList<SitemapEntry> children = {}) {
    return SitemapEntry{QString::fromUtf8(name), QString::fromUtf8(local), children};
}

} // namespace

TEST(Sitemap, ReadsTablesOfMarkup) {
    struct Case {
        const char* name;
        QByteArray text;
        QList<SitemapEntry> entries;
    };
    // Each case pairs markup with the entries expected. A <UL> nests under the item just before
    // it, and missing or stray tags are tolerated rather than failing the read.
    const Case cases[] = {
        {"flat list",
         "<UL>" + item("A", "a.htm") + item("B", "b.htm") + "</UL>",
         {entry("A", "a.htm"), entry("B", "b.htm")}},
        {"nesting under the item before",
         "<UL>" + item("Book") + "<UL>" + item("Page", "p.htm") + "<UL>" + item("Deep", "d.htm") +
             "</UL></UL>" + item("After", "x.htm") + "</UL>",
         {entry("Book", "", {entry("Page", "p.htm", {entry("Deep", "d.htm")})}), entry("After", "x.htm")}},
        {"backslashes read as slashes",
         "<UL>" + item("T", "topics\\TournyForm.htm") + "</UL>",
         {entry("T", "topics/TournyForm.htm")}},
        {"entities and quotes in values",
         "<ul><li><object type='text/sitemap'><param name=name value=\"Backup &amp; &quot;restore&quot;\">"
         "<param name=local value='m.htm#top'></object></ul>",
         {entry("Backup & \"restore\"", "m.htm#top")}},
        {"site properties and other objects are passed over",
         "<OBJECT type=\"text/site properties\"><param name=\"Name\" value=\"no\"></OBJECT><UL>" +
             item("A", "a.htm") + "</UL>",
         {entry("A", "a.htm")}},
        {"unclosed lists end at the end",
         "<UL>" + item("A", "a.htm") + "<UL>" + item("B", "b.htm"),
         {entry("A", "a.htm", {entry("B", "b.htm")})}},
        {"stray closing tags are passed over",
         "</UL></OBJECT><UL>" + item("A", "a.htm") + "</UL></UL>",
         {entry("A", "a.htm")}},
        {"an unclosed object ends at the next item",
         "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"A\">" + item("B", "b.htm") +
             "</UL>",
         {entry("A", ""), entry("B", "b.htm")}},
        {"the first name and page count",
         "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"K\">"
         "<param name=\"Local\" value=\"1.htm\"><param name=\"Name\" value=\"K2\">"
         "<param name=\"Local\" value=\"2.htm\"></OBJECT></UL>",
         {entry("K", "1.htm")}},
        {"empty objects are dropped",
         "<UL><LI><OBJECT type=\"text/sitemap\"></OBJECT>" + item("A", "a.htm") + "</UL>",
         {entry("A", "a.htm")}},
        {"a value holding >", "<UL>" + item("a > b", "g.htm") + "</UL>", {entry("a > b", "g.htm")}},
        {"nothing", "", {}},
    };
    // SCOPED_TRACE adds the case name to any failure inside the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readSitemap(c.text), c.entries);
    }
}

TEST(Sitemap, FlattenGoesDepthFirst) {
    // A holds B, which holds C, and D follows. Depth-first order lists each entry before its
    // children and its children before the next sibling: A, B, C, D.
    const QList<SitemapEntry> tree = {entry("A", "", {entry("B", "b", {entry("C", "c")})}), entry("D", "d")};
    QStringList names;
    for (const SitemapEntry& e : htmlhelp::flatten(tree))
        names << e.name;
    EXPECT_EQ(names, QStringList({"A", "B", "C", "D"}));
}
