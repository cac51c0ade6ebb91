// A CUPS scheduler with a cups-pdf queue for the Xvfb printing test (the
// one the printing tests use, tests/support/CupsServer.h). Prints
// "SOCKET=<path>" and "QUEUE=<name>" (or "SKIP <why>" and exits 77), then
// answers each line read from its input:
// * "outputs" waits until the queue is idle and prints, one line a job, the
//   PDF file the queue printed, a tab and the PDF the client handed to the
//   queue ("-" when the spool lacks it), then "END";
// * "compare PRINTED SENT" prints "ALIKE" when the two print alike by pages
//   and pixels (tests/support/PdfTools.h), else "UNLIKE " and where.
// The scheduler stops when the input ends.
#include "support/CupsServer.h"
#include "support/PdfTools.h"

#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qdm::test::CupsServer cups;
    std::string why;
    if (!cups.Start(why)) {
        std::printf("SKIP %s\n", why.c_str());
        return 77;
    }
    std::printf("SOCKET=%s\nQUEUE=%s\n", cups.Socket().c_str(), cups.Queue().c_str());
    std::fflush(stdout);
    for (std::string line; std::getline(std::cin, line);) {
        std::istringstream words(line);
        std::string command, printed, sent;
        words >> command >> printed >> sent;
        if (command == "outputs") {
            cups.WaitIdle(60);
            const auto outputs = cups.Outputs();
            const auto submitted = cups.Submitted();
            for (std::size_t i = 0; i < outputs.size(); ++i)
                std::printf("%s\t%s\n", outputs[i].string().c_str(),
                            i < submitted.size() ? submitted[i].string().c_str() : "-");
            std::printf("END\n");
        } else if (command == "compare") {
            if (qdm::test::PdfPagesLookAlike(printed, sent, why))
                std::printf("ALIKE\n");
            else
                std::printf("UNLIKE %s\n", why.c_str());
        } else {
            continue;
        }
        std::fflush(stdout);
    }
    return 0;
}
