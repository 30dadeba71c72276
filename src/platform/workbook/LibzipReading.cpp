#include "platform/workbook/LibzipReading.h"

#include "platform/workbook/PerThread.h"
#include "platform/workbook/Unpack.h"
#include "platform/workbook/XmlCheck.h"

#include <QFile>

#include <new>

namespace workbook::package {

namespace {

// The room a check through libzip reads a part into.
struct CheckRoom {
    std::string bytes;
};

} // namespace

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

void Zip::openBytes(std::string_view bytes, int flags) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_buffer_create(bytes.data(), zip_uint64_t(bytes.size()), 0, &error);
    if (src) {
        z = zip_open_from_source(src, flags, &error);
        if (!z)
            zip_source_free(src);
    }
    if (!z) {
        // The bytes lie in memory: a read, a seek or a file libzip says failed or is not there is
        // a directory pointing past them or at nothing, which is damage.
        const int code = zip_error_code_zip(&error);
        if (code == ZIP_ER_MEMORY) {
            zip_error_fini(&error);
            throw std::bad_alloc();
        }
        const bool damaged = code == ZIP_ER_SEEK || code == ZIP_ER_READ || code == ZIP_ER_EOF ||
                             code == ZIP_ER_NOENT || code == ZIP_ER_OPEN || code == ZIP_ER_INVAL;
        const QString why = damaged ? QStringLiteral("its zip directory is damaged")
                                    : QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        throw Failure{why};
    }
    zip_error_fini(&error);
}

bool Zip::has(const std::string& name) const {
    return zip_name_locate(z, name.c_str(), 0) >= 0;
}

QString zipError(zip_t* z) {
    return QString::fromUtf8(zip_strerror(z));
}

std::string readEntry(zip_t* z, const std::string& name, std::uint64_t limit) {
    const QString part = QString::fromStdString(name);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(z, name.c_str(), 0, &st) != 0)
        throw Failure{QStringLiteral("%1 is missing").arg(part)};
    const Failure tooLarge = expandsTooFar(part, limit);
    const bool sized = st.valid & ZIP_STAT_SIZE;
    if (sized && st.size > limit)
        throw tooLarge;
    // An entry that is there but cannot be read is damaged: the archive lies in memory.
    zip_file_t* f = zip_fopen(z, name.c_str(), 0);
    if (!f)
        throw unreadable(part, zipError(z));
    const auto failed = [&](std::int64_t n) {
        if (n >= 0)
            return;
        const QString why = QString::fromUtf8(zip_file_strerror(f));
        zip_fclose(f);
        throw unreadable(part, why);
    };
    // The size the header gives is only a claim: it is read into place, then whatever follows is
    // counted (never kept) up to the limit, so a lying entry costs no more memory than an honest
    // one and is refused for what it really expands to. No room is made for a size no deflate
    // stream of its packed bytes can unpack to: what it does unpack to is only counted.
    const std::uint64_t deflated = ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD;
    const bool possible = !sized || (st.valid & deflated) != deflated || st.comp_method != ZIP_CM_DEFLATE ||
                          st.size <= mostUnpacked(st.comp_size);
    std::string data(std::size_t(sized && possible ? st.size : 0), '\0');
    std::uint64_t have = 0;
    for (zip_int64_t n = 1; have < data.size() && n > 0; have += std::uint64_t(n)) {
        n = zip_fread(f, data.data() + have, data.size() - have);
        failed(n);
        if (n == 0)
            break;
    }
    constexpr std::size_t Step = 256 * 1024;
    std::string more(Step, '\0');
    std::uint64_t total = have;
    for (;;) {
        const zip_int64_t n = zip_fread(f, more.data(), Step);
        failed(n);
        if (n == 0)
            break;
        if (!sized)
            data.append(more.data(), std::size_t(n));
        total += std::uint64_t(n);
        if (total > limit) {
            zip_fclose(f);
            throw tooLarge;
        }
    }
    zip_fclose(f);
    if (sized && total != st.size)
        throw unreadable(part);
    return data;
}

std::uint64_t checkEntry(zip_t* z, zip_uint64_t index, std::uint64_t limit, XmlCheck* xml) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(z, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
        throw Failure{zipError(z)};
    const QString part = QString::fromUtf8(st.name);
    const Failure damaged{QStringLiteral("%1 is damaged").arg(part), false, part};
    const Failure tooLarge = expandsTooFar(part, limit);
    const bool sized = st.valid & ZIP_STAT_SIZE;
    if (sized && st.size > limit)
        throw tooLarge;
    // libzip checks the CRC when the last byte has been read.
    zip_file_t* f = zip_fopen_index(z, index, 0);
    if (!f)
        throw damaged;
    constexpr std::size_t Step = 256 * 1024;
    std::string& buffer = perThread<CheckRoom>().bytes;
    buffer.resize(Step);
    std::uint64_t total = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(f, buffer.data(), Step);
        if (n < 0) {
            zip_fclose(f);
            throw damaged;
        }
        if (n == 0)
            break;
        total += std::uint64_t(n);
        if (total > limit || (sized && total > st.size)) {
            zip_fclose(f);
            throw total > limit ? tooLarge : damaged;
        }
        if (xml)
            xml->feed(std::string_view(buffer.data(), std::size_t(n)), false);
    }
    zip_fclose(f);
    if (sized && total != st.size)
        throw damaged;
    if (xml)
        xml->feed({}, true);
    return total;
}

} // namespace workbook::package
