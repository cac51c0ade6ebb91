// Helpers of the server tests: demo books in a temporary directory, request
// lines as the client writes them, answers cut into sections as the client
// cuts a batch.
#pragma once

#include "core/CodePages.h"
#include "core/Win1251.h"
#include "server/Books.h"
#include "server/CommandHandler.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace qdm::server::test {

// The start-up options header: "600A2L@@" padded to 32 characters.
inline std::string StartHeader()
{
    std::string h = "600A2L@@";
    h.resize(32, ' ');
    return h;
}

// One request line (Windows-1251): user·password·header·command; a command
// that begins with "·" gets no second "·".
inline std::string RequestLine(const std::string &command, const std::string &user = "REG",
                               const std::string &password = "1")
{
    const std::string dot = "\xB7";
    return user + dot + password + dot + StartHeader() + (command.rfind(dot, 0) == 0 ? "" : dot) +
           command;
}

// Several commands, each line prefixed, joined by CR LF (Windows-1251).
inline std::string RequestText(const std::vector<std::string> &commands,
                               const std::string &user = "REG", const std::string &password = "1")
{
    std::string text;
    for (std::size_t i = 0; i < commands.size(); ++i)
        text += (i ? "\r\n" : "") + RequestLine(commands[i], user, password);
    return text;
}

// The batch sections: the answer cut at every bare-"E" answer.
inline std::vector<std::string> Sections(const std::string &answerWin)
{
    const std::string marker = BareEAnswer();
    std::vector<std::string> out;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = answerWin.find(marker, from);
        if (at == std::string::npos) {
            out.push_back(answerWin.substr(from));
            return out;
        }
        out.push_back(answerWin.substr(from, at - from));
        from = at + marker.size();
    }
}

inline std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> out;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t at = text.find("\r\n", from);
        if (at == std::string::npos) {
            out.push_back(text.substr(from));
            break;
        }
        out.push_back(text.substr(from, at - from));
        from = at + 2;
    }
    return out;
}

// Demo books in a fresh temporary directory.
class DemoBooks {
public:
    DemoBooks()
    {
        std::string error;
        m_books = Books::Open((m_dir.path() / "books.sqlite").string(), &error);
        if (!m_books)
            ADD_FAILURE() << error;
    }
    Books &books() { return *m_books; }
    const std::filesystem::path &dir() const { return m_dir.path(); }

private:
    qdm::test::TempDir m_dir;
    std::unique_ptr<Books> m_books;
};

} // namespace qdm::server::test
