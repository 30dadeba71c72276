#pragma once

#include <QString>
#include <deque>
#include <pugixml.hpp>
#include <string>
#include <zip.h>

// The pieces of an .xlsx package the writer's finishing step and the patcher share: an open
// archive, its XML parts read and replaced, and a file flushed to disk before it is renamed.
namespace workbook::package {

// Why a package could not be read or written.
struct Failure {
    QString why;
};

// An open archive, discarded unless closed.
struct Zip {
    zip_t* z = nullptr;
    Zip() = default;
    Zip(const Zip&) = delete;
    Zip& operator=(const Zip&) = delete;
    ~Zip() {
        if (z)
            zip_discard(z);
    }
    // Opens path with libzip's flags; raises Failure with libzip's reason.
    void open(const QString& path, int flags);
    // Writes the changes; raises Failure.
    void close();
    bool has(const std::string& name) const;
};

// Data handed to libzip, kept in place until the archive is closed.
using Buffers = std::deque<std::string>;

QString zipError(zip_t* z);
// The bytes of an entry; raises Failure when it is missing or unreadable.
std::string readEntry(zip_t* z, const std::string& name);
// An XML entry parsed, whitespace kept so text round-trips; raises Failure.
pugi::xml_document readXml(zip_t* z, const std::string& name);
// The document as compact XML text.
std::string xmlText(const pugi::xml_document& doc);
// Replaces an entry with data; keep holds the buffers until the archive is closed.
void replaceEntry(zip_t* z, const std::string& name, std::string data, Buffers& keep);
void replaceXml(zip_t* z, const std::string& name, const pugi::xml_document& doc, Buffers& keep);
// Flushes a file's data to disk; raises Failure.
void syncFile(const QString& path);

} // namespace workbook::package
