/*
 * Turns the bytes of a sitemap into a tree of entries. The text is decoded as UTF-8, falling back
 * to Latin-1, and a regular expression picks out only the ul, li, object and param tags, with
 * their decoded type, name and value attributes. A recursive reader then walks that flat tag list.
 * readList, readObject and skipObject all move one shared index by reference, so each one resumes
 * exactly where the last one stopped.
 */
#include "platform/htmlhelp/Sitemap.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace htmlhelp {
namespace {

// The attribute fields hold decoded values and stay empty when the tag lacks that attribute.
struct Tag {
    bool closing = false;
    QString name; // lower case
    QString type, paramName, paramValue;
};

// "&amp;" is replaced last, so "&amp;lt;" becomes the text "&lt;" rather than "<". Every entity is
// matched ignoring case.
QString decodeEntities(QString text) {
    static const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&apos;", "'"}, {"&nbsp;", " "}};
    for (const auto& [from, to] : entities)
        text.replace(QLatin1String(from), QLatin1String(to), Qt::CaseInsensitive);
    return text.replace(QLatin1String("&amp;"), QLatin1String("&"), Qt::CaseInsensitive);
}

QList<Tag> tags(const QString& text) {
    // Group 1 is the slash of a closing tag, group 2 the name and group 3 the attribute text.
    // Quoted attribute values may hold ">" without ending the tag.
    static const QRegularExpression tagPattern(
        QStringLiteral(R"re(<\s*(/?)\s*([A-Za-z]+)((?:[^>"']|"[^"]*"|'[^']*')*)>)re"));
    // A value is double-quoted, single-quoted or bare up to a blank or ">". Only one of groups 2
    // to 4 matches, so concatenating them yields that one value.
    static const QRegularExpression attrPattern(
        QStringLiteral(R"re(([A-Za-z]+)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))re"));
    QList<Tag> out;
    for (auto it = tagPattern.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        Tag tag;
        tag.closing = !m.captured(1).isEmpty();
        tag.name = m.captured(2).toLower();
        // Every other tag (html, body, a and so on) is dropped here, so the reader never sees it.
        if (tag.name != QLatin1String("ul") && tag.name != QLatin1String("li") &&
            tag.name != QLatin1String("object") && tag.name != QLatin1String("param"))
            continue;
        for (auto a = attrPattern.globalMatch(m.captured(3)); a.hasNext();) {
            const auto am = a.next();
            const QString key = am.captured(1).toLower();
            QString value = am.captured(2) + am.captured(3) + am.captured(4);
            value = decodeEntities(value);
            // Keys are compared lower-cased. An attribute given twice keeps its last value.
            if (key == QLatin1String("type"))
                tag.type = value;
            else if (key == QLatin1String("name"))
                tag.paramName = value;
            else if (key == QLatin1String("value"))
                tag.paramValue = value;
        }
        out.append(tag);
    }
    return out;
}

bool is(const Tag& tag, const char* name, bool closing = false) {
    return tag.name == QLatin1String(name) && tag.closing == closing;
}

// Called with i just past an opening object tag. It reads params until the closing object tag,
// which it consumes, or until any other tag, which it leaves for readList. Only the first Name and
// the first Local param count, compared ignoring case: params Name=A then Name=B give the name
// "A".
SitemapEntry readObject(const QList<Tag>& tags, qsizetype& i) {
    SitemapEntry entry;
    bool haveName = false, haveLocal = false;
    for (; i < tags.size(); ++i) {
        const Tag& t = tags[i];
        if (is(t, "object", true)) {
            ++i;
            break;
        }
        if (!is(t, "param"))
            break; // an entry left open ends at the next list, item or object
        if (!haveName && t.paramName.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0) {
            entry.name = t.paramValue;
            haveName = true;
        } else if (!haveLocal && t.paramName.compare(QLatin1String("Local"), Qt::CaseInsensitive) == 0) {
            entry.local = t.paramValue;
            // "html\intro.htm" is stored as "html/intro.htm".
            entry.local.replace(QLatin1Char('\\'), QLatin1Char('/'));
            haveLocal = true;
        }
    }
    return entry;
}

// Skips an object of another type. It stops after that object's closing tag, or before a ul or
// /ul, so an unclosed foreign object cannot swallow the rest of its list.
void skipObject(const QList<Tag>& tags, qsizetype& i) {
    while (i < tags.size() && !is(tags[i], "object", true) && !is(tags[i], "ul") && !is(tags[i], "ul", true))
        ++i;
    if (i < tags.size() && is(tags[i], "object", true))
        ++i;
}

// Reads the items of one list up to its closing tag (or the end).
QList<SitemapEntry> readList(const QList<Tag>& tags, qsizetype& i) {
    QList<SitemapEntry> items;
    while (i < tags.size()) {
        const Tag& t = tags[i];
        if (is(t, "ul", true)) {
            ++i;
            return items;
        }
        // The nested call shares i, so afterwards i stands past the nested /ul. Example: ul,
        // object A, ul, object B, /ul, /ul gives A with child B.
        if (is(t, "ul")) {
            ++i;
            QList<SitemapEntry> nested = readList(tags, i);
            if (items.isEmpty())
                items += nested; // a list with no item to hang from stands at this level
            else
                items.last().children += nested;
            continue;
        }
        if (is(t, "object")) {
            ++i;
            // The type is compared ignoring case. An object of any other type is passed over
            // together with its params.
            if (t.type.compare(QLatin1String("text/sitemap"), Qt::CaseInsensitive) != 0) {
                skipObject(tags, i);
                continue;
            }
            SitemapEntry entry = readObject(tags, i);
            if (!entry.name.isEmpty() || !entry.local.isEmpty())
                items.append(entry);
            continue;
        }
        // li tags, stray object closings and params outside an object land here. An item is marked
        // by its object alone, so li never needs closing.
        ++i;
    }
    return items;
}

} // namespace

// The stateless decoder flags invalid UTF-8 through hasError. The whole input is then reread as
// Latin-1, which maps every byte to a character.
QList<SitemapEntry> readSitemap(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    const QList<Tag> all = tags(text);
    QList<SitemapEntry> entries;
    qsizetype i = 0;
    // readList returns at each top-level /ul, so the loop restarts it. Several top-level lists, or
    // a stray /ul, all end up joined in one list.
    while (i < all.size())
        entries += readList(all, i);
    return entries;
}

bool SitemapEntry::operator==(const SitemapEntry& other) const {
    return name == other.name && local == other.local && children == other.children;
}

// Each entry is appended with its children still attached, followed by its descendants: A holding
// B holding C gives A, B, C, and A still contains B.
QList<SitemapEntry> flatten(const QList<SitemapEntry>& entries) {
    QList<SitemapEntry> out;
    for (const SitemapEntry& e : entries) {
        out.append(e);
        out += flatten(e.children);
    }
    return out;
}

} // namespace htmlhelp
