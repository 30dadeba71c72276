#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace htmlhelp {

// One entry of a help file's contents (.hhc) or index (.hhk): its name, the page it opens
// (empty for a heading without a page; "\" read as "/") and the entries nested under it.
struct SitemapEntry {
    QString name;
    QString local;
    QList<SitemapEntry> children;
    bool operator==(const SitemapEntry& other) const;
};

// Reads the nested lists of a sitemap file. The markup is read forgivingly, as hand-edited
// sitemaps often are: unclosed lists end at the end of the file, a stray closing tag is passed
// over, an unclosed entry ends at the next tag that cannot belong to it, and entries with
// neither a name nor a page are dropped.
QList<SitemapEntry> readSitemap(const QByteArray& text);

// Every entry in the tree, depth first.
QList<SitemapEntry> flatten(const QList<SitemapEntry>& entries);

} // namespace htmlhelp
