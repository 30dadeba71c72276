/*
 * Keeps one in-memory copy of the program's schema, built on first use, and checks a refused
 * write's constraint against it.
 */
#include "core/ProgramSchema.h"

#include "ProgramSchemaText.h"
#include "platform/db/Constraints.h"
#include "platform/db/Database.h"

namespace dbmaint {

db::Connection& programSchema() {
    static db::Connection schema;
    if (!schema.isOpen()) {
        schema.openInMemory();
        try {
            schema.executeScript(QString::fromUtf8(ProgramSchemaText));
        } catch (...) {
            // Closing it makes the next call run the whole script again instead of keeping a
            // half-built schema.
            schema.close();
            throw;
        }
    }
    return schema;
}

bool isProgramConstraint(int number, const QString& description) {
    try {
        return db::hasConstraint(programSchema(), db::constraintOf(number, description));
    } catch (const AppError&) {
        return true;
    }
}

} // namespace dbmaint
