// The request log line: the summary the handler makes of a request (user,
// letter, the form of an "R" command) and how the line shows it, never with
// the password.
#include "server/RequestLog.h"

#include "ServerTestSupport.h"

namespace qdm::server::test {
namespace {

TEST(RequestLog, NamesTheUserTheLetterAndTheFormAskedFor)
{
    DemoBooks demo;
    const CommandHandler handler(demo.books());
    const struct {
        std::string command;
        std::string tail; // what the line ends with after "ms=..."
        char letter;
    } cases[] = {
        {"R BALANS", " form=BALANS", 'R'},
        {"R  BALANS ", " form=BALANS", 'R'},
        {"r kassa", " form=KASSA", 'r'},
        {"R BALANS\xB7"
         "01.12.2026\xB7",
         " form=BALANS", 'R'}, // answers stay out
        {"R", "", 'R'},
        {"T", "", 'T'},
        {"E YC", "", 'E'},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        RequestSummary summary;
        handler.Handle(WinToDos(RequestLine(c.command, "REG", "secret"), 255), &summary);
        EXPECT_EQ(summary.user, "REG");
        EXPECT_EQ(summary.letter, c.letter);
        const std::string line = FormatRequestLog("TCP", summary, 12, 0.5);
        EXPECT_NE(line.find(std::string(" TCP user=REG cmd=") + c.letter + " bytes=12 ms=0.500"),
                  std::string::npos)
            << line;
        EXPECT_TRUE(line.ends_with("ms=0.500" + c.tail)) << line;
        EXPECT_EQ(line.find("secret"), std::string::npos);
    }
}

} // namespace
} // namespace qdm::server::test
