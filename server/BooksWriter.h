// A change of the books in the making: the copy of the snapshot it changes
// and the open transaction it records the change in (statements of the
// connection's cache). Every write goes to both, so that the snapshot that
// replaces the old one after the commit is what the file holds.
#pragma once

#include "server/BookData.h"
#include "server/StatementCache.h"

#include <string>
#include <vector>

namespace qdm::server {

class BooksWriter {
public:
    BooksWriter(StatementCache &statements, BookData &data) : m_statements(statements), m_data(data)
    {
    }
    BookData &data() { return m_data; }
    // The next free operation key.
    std::string AllocateKey();
    // Inserts a group (its members in order; their key is set here) and
    // returns the key.
    std::string InsertGroup(std::vector<Operation> members);
    void DeleteGroup(const std::string &key);
    void PutAccount(const Account &account);
    void DeleteAccount(const std::string &code);
    // Keeps `answer` as the answer of request `id` (a part of a claimed
    // exchange file), and finds it again: '' when none was kept.
    void RecordAnswer(const std::string &id, const std::string &answer);
    std::string RecordedAnswer(const std::string &id);
    void SetMeta(const std::string &key, const std::string &value);
    // The change added one group under the key it allocated, and took no
    // group away: that key is then the highest in the books, and the next
    // key and the new data version follow from it and from the meta values
    // last written (FixNextKey, when the books open). Such a change, the
    // usual registration, writes neither: a page less in every commit.
    bool KeyAndVersionFollowFromRows() const
    {
        return m_keysAllocated == 1 && m_groupsInserted == 1 && !m_deletedGroups;
    }

private:
    StatementCache &m_statements; // of the connection the transaction is open on
    BookData &m_data;
    int m_keysAllocated = 0;
    int m_groupsInserted = 0; // of one member or more
    bool m_deletedGroups = false;
};
} // namespace qdm::server
