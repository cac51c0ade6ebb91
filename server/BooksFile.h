// The books file itself: making a fresh one (complete under a temporary
// name, then renamed into place, so that a crash during the first start
// never leaves a half-made file behind), bringing a file of an older layout
// up to date, opening the connection (WAL journal, synchronous=FULL) and
// reading it into a snapshot.
#pragma once

#include "server/BookData.h"

#include <string>
#include <vector>

struct sqlite3;

namespace qdm::server {

// Makes `path` when it is missing or empty, from the demo set and `seed`;
// brings an existing file of an older layout up to date.
bool EnsureBooksFile(const std::string &path, const BooksSeed &seed, std::string *error);
// Opens an existing books file for reading and writing, through the SQLite
// layer named `vfs` (null: SQLite's own).
bool OpenBooksConnection(const std::string &path, sqlite3 **db, std::string *error,
                         const char *vfs = nullptr);
// Lays out the write-ahead log of `db` (the connection to `path`) as long as
// it grows before it is started over. Best effort: nothing is lost when it
// cannot.
void LayOutWriteAheadLog(sqlite3 *db, const std::string &path);
// Reads the whole books into `data`.
bool LoadBookData(sqlite3 *db, BookData &data, std::string *error);
// The tree lines as the client receives them (without their CR LF).
std::vector<std::string> TreeTextLines(const std::vector<TreeLine> &tree);
// The directory beside the books where the forms' documents live.
std::string BooksDocsDir(const std::string &booksPath);

} // namespace qdm::server
