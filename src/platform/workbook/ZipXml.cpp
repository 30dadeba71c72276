#include "platform/workbook/ZipXml.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace workbook::package {

void Zip::open(const QString& path, int flags) {
    int err = 0;
    z = zip_open(QFile::encodeName(path).constData(), flags, &err);
    if (!z) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, err);
        const QString why = QString::fromUtf8(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        throw Failure{why};
    }
}

void Zip::close() {
    if (zip_close(z) != 0)
        throw Failure{zipError(z)};
    z = nullptr;
}

bool Zip::has(const std::string& name) const {
    return zip_name_locate(z, name.c_str(), 0) >= 0;
}

QString zipError(zip_t* z) {
    return QString::fromUtf8(zip_strerror(z));
}

std::string readEntry(zip_t* z, const std::string& name) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(z, name.c_str(), 0, &st) != 0)
        throw Failure{QStringLiteral("%1 is missing").arg(QString::fromStdString(name))};
    std::string data(st.size, '\0');
    zip_file_t* f = zip_fopen(z, name.c_str(), 0);
    if (!f)
        throw Failure{zipError(z)};
    const zip_int64_t n = zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    if (n < 0 || zip_uint64_t(n) != st.size)
        throw Failure{QStringLiteral("%1 could not be read").arg(QString::fromStdString(name))};
    return data;
}

pugi::xml_document readXml(zip_t* z, const std::string& name) {
    const std::string data = readEntry(z, name);
    pugi::xml_document doc;
    if (!doc.load_buffer(data.data(), data.size(),
                         pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata))
        throw Failure{QStringLiteral("%1 is not XML").arg(QString::fromStdString(name))};
    return doc;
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

void replaceEntry(zip_t* z, const std::string& name, std::string data, Buffers& keep) {
    keep.push_back(std::move(data));
    zip_source_t* src = zip_source_buffer(z, keep.back().data(), keep.back().size(), 0);
    if (!src)
        throw Failure{zipError(z)};
    const zip_int64_t index = zip_name_locate(z, name.c_str(), 0);
    if (index < 0 || zip_file_replace(z, zip_uint64_t(index), src, ZIP_FL_ENC_UTF_8) != 0) {
        zip_source_free(src);
        throw Failure{zipError(z)};
    }
}

void replaceXml(zip_t* z, const std::string& name, const pugi::xml_document& doc, Buffers& keep) {
    replaceEntry(z, name, xmlText(doc), keep);
}

void syncFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw Failure{QString::fromLocal8Bit(strerror(errno))};
    const int rc = ::fsync(fd);
    const int err = errno;
    ::close(fd);
    if (rc != 0)
        throw Failure{QString::fromLocal8Bit(strerror(err))};
}

} // namespace workbook::package
