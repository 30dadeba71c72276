#include "platform/workbook/ZipXml.h"

namespace workbook::package {

bool parseXml(pugi::xml_document& doc, const std::string& data) {
    return bool(doc.load_buffer(data.data(), data.size(),
                                pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata));
}

namespace {

pugi::xml_document parsedEntry(const std::string& name, const std::string& data) {
    pugi::xml_document doc;
    if (!parseXml(doc, data))
        throw Failure{QStringLiteral("%1 is not XML").arg(QString::fromStdString(name))};
    return doc;
}

} // namespace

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
    doc.save(w, "", pugi::format_raw);
    return std::move(w.out);
}
} // namespace workbook::package
