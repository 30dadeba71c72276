/*
 * Reads XML parts of a zip archive into pugixml documents and writes them back as text. The bytes
 * first go through wellFormedUtf8, then are parsed with the declaration and whitespace-only text
 * kept. The declaration is then made to name UTF-8, so it agrees with the UTF-8 that xmlText
 * writes.
 */
#include "platform/workbook/ZipXml.h"

#include <new>

namespace workbook::package {

namespace {

// parse_declaration keeps the declaration node that declareUtf8 looks at; parse_ws_pcdata keeps
// text made only of whitespace.
constexpr unsigned ParseFlags = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata;

// Checked text parsed; false when pugixml cannot (its memory ran out).
bool parseChecked(pugi::xml_document& doc, const std::string& utf8) {
    if (!doc.load_buffer(utf8.data(), utf8.size(), ParseFlags, pugi::encoding_utf8))
        return false;
    declareUtf8(doc);
    return true;
}

pugi::xml_document parsedEntry(const std::string& name, std::string data) {
    const QString part = QString::fromStdString(name);
    std::string utf8;
    try {
        utf8 = wellFormedUtf8(std::move(data));
    } catch (const NotXml& n) {
        // A NotXml becomes a Failure that names the part.
        throw failureOf(part, n);
    }
    pugi::xml_document doc;
    if (!parseChecked(doc, utf8))
        throw Failure{QStringLiteral("%1 is not XML").arg(part)};
    return doc;
}

} // namespace

bool parseXml(pugi::xml_document& doc, const std::string& data) {
    try {
        // Unlike readXml, a NotXml gives false here, the same answer as a failed parse.
        return parseChecked(doc, wellFormedUtf8(data));
    } catch (const NotXml&) {
        return false;
    }
}

void declareUtf8(pugi::xml_document& doc) {
    const pugi::xml_node first = doc.first_child();
    if (first.type() != pugi::node_declaration)
        return;
    pugi::xml_attribute encoding = first.attribute("encoding");
    const bool utf8 = QString::fromUtf8(encoding.value()).compare(u"UTF-8", Qt::CaseInsensitive) == 0;
    // Left alone: no declaration, a declaration without an encoding, or one already reading UTF-8
    // in any letter case. set_value on this non-empty attribute fails only when memory runs out.
    if (encoding && !utf8 && !encoding.set_value("UTF-8"))
        throw std::bad_alloc();
}

pugi::xml_document readXml(zip_t* z, const std::string& name, std::uint64_t limit) {
    return parsedEntry(name, readEntry(z, name, limit));
}

pugi::xml_document readXml(const Archive& archive, const std::string& name, std::uint64_t limit) {
    return parsedEntry(name, archive.read(name, limit));
}

namespace {
struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};
} // namespace

std::string xmlText(const pugi::xml_document& doc) {
    StringWriter w;
    doc.save(w, "", pugi::format_raw, pugi::encoding_utf8);
    return std::move(w.out);
}
} // namespace workbook::package
