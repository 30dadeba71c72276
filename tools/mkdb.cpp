// Build-time tool: makes a fresh master database from the schema script, only when the
// target does not exist yet, so a user's database in the build folder is never replaced.
#include "platform/db/Database.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: hs_mkdb SCHEMA.sql TARGET.hxd\n");
        return 2;
    }
    const QString script = QString::fromLocal8Bit(argv[1]);
    const QString target = QString::fromLocal8Bit(argv[2]);
    if (QFileInfo::exists(target))
        return 0;
    QFile file(script);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "hs_mkdb: cannot read %s\n", argv[1]);
        return 1;
    }
    try {
        db::createDatabase(target, QString::fromUtf8(file.readAll()));
    } catch (const AppError& e) {
        std::fprintf(stderr, "hs_mkdb: %s\n", e.what());
        return 1;
    }
    return 0;
}
