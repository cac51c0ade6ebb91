/*
 * Opens the demo books once per process for the fuzz targets that need a server database.
 */
#include "FuzzSupport.h"

#include "server/Database.h"
#include "support/TempHome.h"

#include <cstdlib>
#include <memory>

namespace qdm::fuzz {

const server::Database &DemoDatabase()
{
    // Declared before db, the directory outlives the database at exit, since statics are destroyed
    // in reverse order.
    static const test::TempDir dir;
    static const server::Database db = [] {
        std::string error;
        auto books = server::Books::Open((dir.path() / "books.sqlite").string(), &error);
        if (!books)
            std::abort(); // no books, nothing to fuzz against
        return server::Database(std::move(books), false);
    }();
    return db;
}

} // namespace qdm::fuzz
