// The books as the server holds them in memory: one immutable snapshot of
// users, definitions, accounts, lists, the tree of kinds, the operations and
// the forms, which request threads read without locking each other; and the
// operation keys and time stamps the books give out.
//
// Texts are Windows-1251, except form bodies, which stay UTF-8 because they
// may hold box-drawing characters (turned into code page 866 by Utf8ToDos
// when answered).
#pragma once

#include "server/KindTree.h"
#include "server/Operation.h"
#include "server/OperationList.h"
#include "server/SharedTable.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qdm::server {

struct User {
    std::string name; // upper case
    std::string password;
    std::string access; // "YES" or "NO"
    std::string fullName;
};

struct Account {
    std::string code;
    std::string title;
    bool active = true;
    std::string parent; // '' for an account of the chart's first level
};

// One entry of a list that questions and fields are answered from.
struct CatalogItem {
    std::string kind; // the list: "СКЛАД", "ТОВАР", ...
    std::string code; // one word, what the operation keeps
    std::string title;
};

// One line of the tree of operation kinds; kind is "root", "node",
// "question", "amount", "noamount", "field", "hotkey" or "null".
struct TreeLine {
    int depth = 0;
    std::string kind;
    std::string text;
};

struct Form {
    std::string name; // upper case, at most 8 characters
    std::string caption;
    std::string group;
    std::string kind;     // "text" or the name of a computed form
    std::string bodyUtf8; // the text of kind "text"; the list of kind "catalog"
};

struct BookData {
    int year = 0;
    std::string serverLine;
    std::string formsTitle;
    std::uint64_t dataVersion = 1;
    std::uint64_t nextKey = 1;
    std::string docsDir; // a directory beside the books for the forms' documents
    SharedTable<std::vector<User>> users;
    // Definition lines per user, in order ("N:" start commands included).
    SharedTable<std::vector<std::pair<std::string, std::string>>> definitions;
    SharedTable<std::vector<Account>> accounts; // by code
    SharedTable<std::vector<CatalogItem>> catalog;
    SharedTable<std::vector<TreeLine>> tree;
    SharedTable<KindTree> kinds;
    OperationList operations;             // by date, position in the day, key, member
    SharedTable<std::vector<Form>> forms; // in catalogue order

    const User *FindUser(const std::string &name) const;
    const Account *FindAccount(const std::string &code) const;
    const Form *FindForm(const std::string &name) const;
    const CatalogItem *FindItem(const std::string &kind, const std::string &code) const;
    // The members of the group `key`, in order; empty when there is none.
    std::vector<OperationPtr> FindGroup(const std::string &key) const;
    // Debit minus credit of `code` and its sub-accounts over all operations.
    double Balance(const std::string &code) const;
};

// What a fresh books file is filled with.
struct BooksSeed {
    int year = 0;       // the working year; 0 keeps the demo's
    int generated = 0;  // operations generated beside the reference ones
    unsigned seed = 16; // of the generator: the same seed gives the same books
};
// The ten-character time stamp of an operation registered now: ddmmhhmmss.
std::string StampNow();
// Operation key number n (from 1): "AAAA-001" is 1; the first letter runs
// from A to L only.
std::string KeyFromNumber(std::uint64_t n);
// The number of a key, 0 when it is not one.
std::uint64_t NumberOfKey(const std::string &key);

} // namespace qdm::server
