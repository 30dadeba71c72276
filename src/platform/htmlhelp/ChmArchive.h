#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

struct chmFile;

namespace htmlhelp {

// A compiled help file opened for reading. Paths inside it are written with "/" from the
// file's root; a "\" in a path is read as "/", so "topics\TournyForm.htm" names
// "/topics/TournyForm.htm". Letter case does not count, as in the help file's own lookup.
class ChmArchive {
public:
    explicit ChmArchive(const QString& path);
    ~ChmArchive();
    ChmArchive(const ChmArchive&) = delete;
    ChmArchive& operator=(const ChmArchive&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    const QString& path() const { return path_; }

    // The path in the archive's own spelling: "/" separators, one leading "/", no "#" part.
    static QString normalPath(const QString& name);

    bool contains(const QString& name) const;
    // The whole content of a file; nothing when the archive does not hold it.
    std::optional<QByteArray> read(const QString& name) const;
    // Every ordinary file, as archive paths.
    QStringList files() const;

    // What the compiler recorded: the topic shown first, the contents and index files, the title.
    QString defaultTopic() const { return defaultTopic_; }
    QString contentsFile() const { return contentsFile_; }
    QString indexFile() const { return indexFile_; }
    QString title() const { return title_; }

private:
    void readSystemRecords();

    QString path_;
    chmFile* file_ = nullptr;
    QString defaultTopic_, contentsFile_, indexFile_, title_;
};

} // namespace htmlhelp
