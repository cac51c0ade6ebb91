// Operations made up for the demo books and for benchmarks: every kind of
// the demo tree, both demo users, groups among them, dates from January to
// October (November and December keep the hand-written reference
// operations). Each one is written as the operation editor writes it and read
// back through the server's own registration checks, so what is generated is
// exactly what a client could have registered.
#pragma once

#include "server/BookData.h"

#include <vector>

namespace qdm::server {

// `count` operations (group members counted singly) for `books`, grouped as
// they are registered; the same seed gives the same operations.
std::vector<std::vector<Operation>> GenerateOperations(const BookData &books, int count,
                                                       unsigned seed);

} // namespace qdm::server
