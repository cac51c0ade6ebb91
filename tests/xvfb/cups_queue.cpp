// A CUPS scheduler with a cups-pdf queue for the Xvfb printing test (the
// one the printing tests use, tests/support/CupsServer.h). Prints
// "SOCKET=<path>" and "QUEUE=<name>" (or "SKIP <why>" and exits 77), then
// answers each line read from its input: "outputs" waits until the queue is
// idle and prints the PDF files written so far, one per line, then "END".
// The scheduler stops when the input ends.
#include "support/CupsServer.h"

#include <QCoreApplication>
#include <cstdio>
#include <iostream>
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
        if (line != "outputs")
            continue;
        cups.WaitIdle(60);
        for (const auto &pdf : cups.Outputs())
            std::printf("%s\n", pdf.string().c_str());
        std::printf("END\n");
        std::fflush(stdout);
    }
    return 0;
}
